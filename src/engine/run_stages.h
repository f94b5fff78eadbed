#pragma once
// The stages of a whole run in the order they happen, by the names progress
// reports them under. The engine runs the first five; the results stages that
// follow on the same model state run after it.
#include <string_view>

namespace torv::stage {

inline constexpr std::string_view kPreparing = "Preparing the run";
inline constexpr std::string_view kContamination = "Laying out contamination events";
inline constexpr std::string_view kSchedules = "Scheduling tests";
inline constexpr std::string_view kLots = "Simulating lots";
inline constexpr std::string_view kPostProcess = "Post-processing and growth to retail";
inline constexpr std::string_view kRetailSample = "Selecting the retail sample";
inline constexpr std::string_view kLotFile = "Writing the lot file";
inline constexpr std::string_view kCalibration = "Calibrating against the targets";
inline constexpr std::string_view kGraph = "Drawing the retail graph";
inline constexpr std::string_view kOutputTables = "Filling the output tables";
inline constexpr std::string_view kDone = "Run finished";

}  // namespace torv::stage

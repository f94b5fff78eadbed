#pragma once
// Every scenario input of the model. Which control of the window fills each
// value is the inputs layer's business (inputs/parameter_fields.h).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace torv {

// Plant sizes index the per-size triples 1..3; entry 0 is never used.
enum PlantSize : int { Large = 1, Small = 2, VerySmall = 3 };
constexpr int kPlantSizes = 3;
using RealBySize = std::array<double, 4>;
using CountBySize = std::array<int32_t, 4>;
using FlagBySize = std::array<int16_t, 4>;

// Word used for a plant size in captions and messages ("Large", "Small", "Very Small").
std::string_view PlantSizeName(int size);

struct ParameterSet {
  RealBySize FractionProduced{};
  RealBySize LotMassMean{};
  RealBySize LotMassSD{};
  double SSOPEff = 0;
  double WipeEff = 0;
  double EnhanceEff = 0;
  int32_t FCSTrigger = 0;
  CountBySize NFCSTests{};
  FlagBySize HoldFCS{};
  int32_t FCSPositiveActionTestLot = 0;  // check-box states: only 1 acts
  int32_t FCSPositiveActionClean = 0;
  int32_t LotPositiveActionDispose = 0;
  CountBySize NLotTests{};
  double CEIntervalMean = 0;
  double CEIntervalStdDev = 0;
  double CEDurationMean = 0;
  double CEDurationStdDev = 0;
  double CEAddMean = 0;
  double CEAddStdDev = 0;
  double TCMean = 0;
  double TCStdDev = 0;
  double FCSSwabMin = 0;
  double FCSSwabMax = 0;
  int32_t FCSSwabsNComposited = 0;
  double RTESampledMin = 0;
  double RTESampledMax = 0;
  RealBySize PPFrac{};
  RealBySize PPMinReduct{};
  RealBySize PPMaxReduct{};
  RealBySize GIPFrac{};
  double GIPEfficMin = 0;
  double GIPEfficMax = 0;
  double PDetectOneFCS = 0;
  double PDetectOneLot = 0;
  double LagReportFCS = 0;
  double LagReportLot = 0;
  double RatioMean = 0;
  double RatioStdDev = 0;
  double FCSAreaLargeMin = 0;
  double FCSAreaLargeMax = 0;
  double GrowthFactor = 0;
  int32_t NLots = 0;
  std::string OutputFile;

  bool operator==(const ParameterSet&) const = default;
};

}  // namespace torv

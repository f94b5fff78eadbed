#pragma once
// The 62 records of a scenario file, in file order, bound to the values of a
// ScenarioFile. The writer and the reader both walk this one table, so the
// two can never disagree about what sits where.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/scenario_file.h"

namespace torv {

inline constexpr int kScenarioRecords = 62;

// How one field of a value record is written and which values it may hold.
enum class ScenarioValueKind {
  Text,          // quoted text
  Number,        // double, up to 15 significant digits
  Integer,       // 32-bit integer
  MonthlyCount,  // written as a 32-bit integer, read back as a 16-bit one
  HoldState,     // 16-bit check-box state, 0..2
  CheckState,    // 32-bit check-box state, 0..2
  Logical,       // #TRUE# / #FALSE#
};

struct ScenarioValue {
  ScenarioValueKind Kind;
  std::string_view Control;  // the control behind the value (txtNFCSLarge, optLotRandom)
  std::string* Text = nullptr;
  double* Number = nullptr;
  int32_t* Integer = nullptr;  // Integer, MonthlyCount, CheckState
  int16_t* Hold = nullptr;     // HoldState
  bool* Logical = nullptr;
};

struct ScenarioRecord {
  int Number = 0;            // 1..62
  std::string_view Label;    // the fixed text of a label record; empty for value records
  std::string_view Content;  // what a value record holds, for messages ("FCS tests per month")
  std::vector<ScenarioValue> Values;

  bool IsLabel() const { return !Label.empty(); }
};

// Every record of the file in order, bound to `file`.
std::vector<ScenarioRecord> ScenarioRecords(ScenarioFile& file);

// The range a 16-bit count or a check-box state must lie in to be read back.
inline constexpr int32_t kMinMonthlyCount = -32768;
inline constexpr int32_t kMaxMonthlyCount = 32767;
inline constexpr int32_t kMaxCheckState = 2;

// Why a value cannot be stored in (or read from) its field, or empty when it fits.
std::string ScenarioRangeProblem(ScenarioValueKind kind, double value);

}  // namespace torv

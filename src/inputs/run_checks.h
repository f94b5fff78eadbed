#pragma once
// Values that would make a run hang, crash or index outside its arrays, beyond
// what each field means (shares within 0..1, masses and spreads not negative,
// minimums not above maximums, which the typed inputs check first). Such a run
// is refused before anything changes. (The retail sample adds its own check on
// the plant shares, which would otherwise overflow the selection list.)
#include <vector>

#include "engine/parameter_set.h"
#include "inputs/run_problem.h"

namespace torv {

constexpr int32_t kMinNLots = 100;
constexpr int32_t kMaxNLots = 2000000;

// The limits a run needs of the values, beyond what each field means.
std::vector<Problem> CheckModelLimits(const ParameterSet& params);

}  // namespace torv

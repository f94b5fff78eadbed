#pragma once
// Inputs that would make a run hang, crash or index outside its arrays. Such a
// run is refused before anything changes. Nothing else is refused: fractions
// that do not add up, a minimum above its maximum and the like run as given.
#include <vector>

#include "model/fields.h"
#include "model/run_problem.h"

namespace torv {

constexpr int32_t kMinNLots = 100;
constexpr int32_t kMaxNLots = 2000000;

std::vector<Problem> CheckRunInputs(const Fields& fields);

}  // namespace torv

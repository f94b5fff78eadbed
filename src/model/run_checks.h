#pragma once
// Inputs that would make a run hang, crash or index outside its arrays. Such a
// run is refused before anything changes. Nothing else is refused: a minimum
// above its maximum, probabilities outside 0..1 and the like run as given.
// (The retail sample adds its own check on the plant shares, which would
// otherwise overflow the selection list.)
#include <vector>

#include "model/fields.h"
#include "model/run_problem.h"

namespace torv {

constexpr int32_t kMinNLots = 100;
constexpr int32_t kMaxNLots = 2000000;

std::vector<Problem> CheckRunInputs(const Fields& fields);

}  // namespace torv

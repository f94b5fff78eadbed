#pragma once
// The retail sample: about NLots lots drawn from the three plant sizes in
// proportion to their share of production, past each size's warm-up lots.
#include <array>
#include <cstdint>
#include <vector>

#include "inputs/fields.h"
#include "engine/parameter_set.h"
#include "engine/random_source.h"
#include "engine/run_arrays.h"
#include "inputs/run_problem.h"

namespace torv {

constexpr int32_t WarmUpLots = 99;  // the first lots of every plant size never reach the sample

// How many selections each plant size contributes (entries 1..3). The Large
// and Small counts are the shares of NLots rounded half to even; when rounding
// alone pushes their sum above NLots (0.5 and 0.5 of 103 lots give 52 + 52)
// the Small count is lowered first, then the Large count, until they fit.
// Very Small lots make up what is left.
std::array<int32_t, 4> RetailSelectionCounts(int32_t nLots, double fractionLarge, double fractionSmall);

// Builds the retail sample into a.NLotsSelected, a.RetailSelection,
// a.NLotsToRetail, a.RetailLM and a.NRetailLots. One RandomInteger start per
// plant size, drawn even for a size that contributes nothing. Lots whose
// product test was positive are left out when "Dispose product" is ticked
// (state 1). With fewer than 100 lots there is no lot past the warm-up to
// select: the sample stays empty and no draw is made.
void SelectRetailLots(const ParameterSet& p, RandomSource& rng, RunArrays& a);

// The shares of Large and Small plants that a retail sample cannot be built
// from: either share below 0, or the two together above 1. Checked before a
// run, together with CheckRunInputs.
std::vector<Problem> CheckRetailInputs(const ParameterSet& params);

}  // namespace torv

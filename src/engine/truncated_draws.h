#pragma once
// The truncated normals of a run (the lot mass of each plant size and the
// LM:Lspp ratio) redraw until a value falls within their bounds, so what they
// cost is known before the run starts: one value takes on average 1 / p
// normal draws, p being the share of draws that land within the bounds. A
// run whose truncated normals would take more draws than a run can afford is
// refused up front, naming the input to change.
#include <string>
#include <string_view>
#include <vector>

#include "engine/parameter_set.h"
#include "engine/refusal.h"

namespace torv {

// Normal draws that the truncated normals of one run may be expected to take
// together: 2^29, about twenty seconds of redrawing here and several times
// the whole work of the largest ordinary run (2000000 lots). Runs within it
// draw exactly as before; beyond it a run would take minutes to hours.
constexpr double kTruncatedDrawBudget = 536870912.0;

// The chance that one NormalDeviate(mean, sd) lies within [lo, hi], both
// bounds included; a negative spread draws as its magnitude. 0 when no draw
// can land there: a mean or spread that is NaN or infinite, lo above hi, or a
// spread of 0 with the mean outside.
double AcceptanceProbability(double mean, double sd, double lo, double hi);

// One truncated normal of the model and the fields behind it.
struct TruncatedDraw {
  FieldId MeanField;  // LotMassMean[Small]
  FieldId SDField;    // LotMassSD[Small]
  double Mean = 0, SD = 0, Lo = 0, Hi = 0;
  std::string Range;  // "from 1000 to 100000 lb, the range of a lot mass"
  double Values = 0;  // values a run draws from it: one per lot that takes it
};

TruncatedDraw LotMassDraw(const ParameterSet& p, int size);
TruncatedDraw RatioDraw(const ParameterSet& p);

// Refuses a run whose truncated normals are expected to take more than
// kTruncatedDrawBudget draws together, naming for each one that takes a
// large share of them its standard deviation when that is too wide for its
// range, and its mean otherwise. A spread of 0 is left to the checks that
// need a mean of such a draw within its range.
std::vector<Refusal> CheckTruncatedDraws(const ParameterSet& p);

// For a value that found no draw within its bounds after `draws` tries part
// way through a run: the refusal, naming the standard deviation or the mean
// as CheckTruncatedDraws would.
Refusal RedrawLimitRefusal(const TruncatedDraw& d, long draws);

}  // namespace torv

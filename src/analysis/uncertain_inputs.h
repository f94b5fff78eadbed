#pragma once
// Uncertain inputs: a number field of the control catalogue given a
// distribution of the values it may have, rather than one value. They are read
// from a JSON file beside the scenario (the scenario file keeps its own
// format), for example
//   {"inputs": [{"control": "txtCEAddMean", "distribution": "uniform", "low": -8, "high": 2},
//               {"control": "txtCEMean", "distribution": "triangular", "low": -0.5, "mode": 0.23, "high": 0.8}]}
// Kinds and their members:
//   fixed       value
//   uniform     low, high
//   triangular  low, mode, high
//   pert        low, mode, high      (the beta-PERT of shape 4)
//   normal      mean, sd             truncated to the field's allowed values
//   lognormal   meanlog, sdlog       of the value's natural log; truncated as normal, and to values above 0
// normal and lognormal may also give "low" and "high" to truncate further.
// Samples of the inputs come from a Latin hypercube: each input's values are
// its quantiles at stratified uniforms, so N samples cover every 1/N of each
// input's distribution exactly once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/run_problem.h"

namespace torv::analysis {

enum class Distribution { Fixed, Uniform, Triangular, Pert, Normal, LogNormal };

// "fixed", "uniform", "triangular", "pert", "normal", "lognormal".
std::string_view DistributionName(Distribution kind);

struct UncertainInput {
  std::string Control;  // a number field of the catalogue: txtCEAddMean
  Distribution Kind = Distribution::Fixed;
  double Value = 0;                    // fixed
  double Low = 0, Mode = 0, High = 0;  // uniform (Low, High); triangular and PERT (Low, Mode, High);
                                       // normal and log-normal: the truncation, filled in from the field's
                                       // allowed values where the file gives none (may be infinite)
  double Mean = 0, Sd = 0;             // normal: of the value; log-normal: of the value's natural log
  bool operator==(const UncertainInput&) const = default;
};

struct UncertainInputsRead {
  std::vector<UncertainInput> Inputs;
  // When not empty: one line that names the file, the input (by its control
  // when it has one) and what is wrong; Inputs is then empty.
  std::string Error;
};

// The inputs of a JSON text; `file` names it in messages. Refused: text that
// is not JSON of the shape above, an unknown member or distribution, a control
// that is not a number field of the catalogue or is named twice, a number
// that is not finite, and every CheckUncertainInput problem.
UncertainInputsRead ParseUncertainInputs(std::string_view json, std::string_view file);
// The same read from a file, through the bounded reader of small files.
UncertainInputsRead ReadUncertainInputs(const std::string& path);

// What is wrong with one input, empty when nothing: low not below high, a
// mode outside low..high, sd not above 0, or values that leave the field's
// allowed range (a uniform, triangular, PERT or fixed value outside it; a
// truncation that leaves no allowed value).
std::string CheckUncertainInput(const UncertainInput& input);

// The value at cumulative probability u, 0 < u < 1 (for fixed, the value).
double Quantile(const UncertainInput& input, double u);
// The density at x, 0 outside the support; for fixed, 1 at the value and 0
// elsewhere. Truncated distributions are normalised over their truncation.
double Density(const UncertainInput& input, double x);
// The smallest and largest values the input can take.
struct Support {
  double Low, High;
};
Support SupportOf(const UncertainInput& input);

// "uniform from -8 to 2", "normal, mean 1 and sd 0.5, within 0 to 1", ...
std::string Describe(const UncertainInput& input);

// The inputs as a JSON text that ParseUncertainInputs reads back to the same
// inputs, bit for bit (the truncation written out).
std::string UncertainInputsJson(const std::vector<UncertainInput>& inputs);

// n points of a Latin hypercube in `dims` dimensions, reproducible from the
// seed: point i is Points[i] with Points[i][d] in (0, 1), and for every d the
// n values fall one in each of the strata [k/n, (k+1)/n). The strata are
// matched by independent random permutations, the place within a stratum is
// uniform. The same (n, dims, seed) always gives the same points.
std::vector<std::vector<double>> LatinHypercube(int n, int dims, uint32_t seed);

// The inputs' values at the uniforms u (u[d] for input d).
std::vector<double> ValuesAt(const std::vector<UncertainInput>& inputs, const std::vector<double>& u);

// Spearman's rank correlation of the pairs (x[i], y[i]), ties given their
// mean rank, with a 95% interval from Fisher's z with the standard error
// sqrt(1.06 / (n - 3)) (Fieller, Hartley and Pearson). None below 4 pairs or
// when either side has a single value throughout. Pairs with a NaN on either
// side are left out; x and y of different lengths give none.
struct RankCorrelation {
  double Rho = 0, Low = 0, High = 0;
  int Pairs = 0;
};
std::optional<RankCorrelation> Spearman(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace torv::analysis

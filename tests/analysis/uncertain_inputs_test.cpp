// Uncertain inputs: their file, distributions, Latin hypercube and rank correlation.
#include "analysis/uncertain_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

namespace torv::analysis {
namespace {

// Tests the path from a JSON list of uncertain inputs to sampled values, and the rank correlation
// used on samples. Small builders make the expected UncertainInput structs, and one table of
// distributions with known quantiles feeds the quantile, support and density tests, so a new row
// is covered by all three. Text is parsed into inputs, written back, parsed again and described in
// words. The Latin hypercube gives points in the open unit cube, and ValuesAt maps such
// coordinates through each input's quantile function. The Spearman tests work on plain vectors and
// borrow the hypercube only for data.
constexpr double kInf = std::numeric_limits<double>::infinity();
// The normal's 97.5% point: mean plus or minus kZ975 * sd gives the 0.025 and 0.975 quantiles of
// an untruncated normal, and exp of the same sum those of a log-normal.
constexpr double kZ975 = 1.959963984540054;

// Members of the other kinds keep their defaults. The parse tests compare whole structs, so a
// member set here but not by the parser would make them fail.
UncertainInput Uniform(std::string control, double low, double high) {
  UncertainInput in{std::move(control), Distribution::Uniform};
  in.Low = low;
  in.High = high;
  return in;
}
// Kind is replaced after the call to Uniform, which sets its own. The three numbers are all
// doubles, so a swapped order would still compile.
UncertainInput Shaped(Distribution kind, std::string control, double low, double mode, double high) {
  UncertainInput in = Uniform(std::move(control), low, high);
  in.Kind = kind;
  in.Mode = mode;
  return in;
}
// For a log-normal, mean and sd carry meanlog and sdlog, while low and high stay on the scale of
// the value itself. An open end is passed as -kInf or kInf.
UncertainInput Spread(Distribution kind, std::string control, double mean, double sd, double low, double high) {
  UncertainInput in = Uniform(std::move(control), low, high);
  in.Kind = kind;
  in.Mean = mean;
  in.Sd = sd;
  return in;
}
UncertainInput Fixed(std::string control, double value) {
  UncertainInput in{std::move(control), Distribution::Fixed};
  in.Value = value;
  return in;
}

// One row of known answers. Tolerance is absolute and set per row: 0 for the fixed value, 1e-12
// for the uniform and triangular closed forms, 1e-9 for the rest.
struct QuantileCase {
  std::string Name;
  UncertainInput Input;
  double AtLow, AtHalf, AtHigh;  // at 0.025, 0.5, 0.975
  double Tolerance;
};

// The uniform row is -8 + 0.025 * 10 = -7.75 at its low end. The normal 30 sd below mirrors the
// one above, its 0.025 quantile being minus the other's 0.975 quantile, so both tails must be
// equally accurate.
std::vector<QuantileCase> QuantileCases() {
  // The other two columns of that row follow the same rule: Phi^-1(0.5 + 0.5 * 0.025) = 0.0313 and
  // Phi^-1(0.5 + 0.5 * 0.975) = 2.2414.
  const double truncated05 = 0.6744897501960817;  // Phi^-1(0.5 + 0.5 * 0.5): N(0, 1) above 0
  return {
      {"uniform", Uniform("txtCEAddMean", -8, 2), -7.75, -3, 1.75, 1e-12},
      // Below the mode (F = 0.25) x = sqrt(u * 4 * 1), above it x = 4 - sqrt((1 - u) * 4 * 3).
      {"triangular", Shaped(Distribution::Triangular, "txtCEAddMean", 0, 1, 4), std::sqrt(0.1), 4 - std::sqrt(6.0),
       4 - std::sqrt(0.3), 1e-12},
      // Beta(3, 3) on 0..10: 10 x^3 - 15 x^4 + 6 x^5 = 0.025 at x = 0.1466327996346731.
      {"pert symmetric", Shaped(Distribution::Pert, "txtCEAddMean", 0, 5, 10), 1.466327996346731, 5, 8.533672003653264,
       1e-9},
      {"normal", Spread(Distribution::Normal, "txtCEAddMean", 1, 0.5, -kInf, kInf), 1 - 0.5 * kZ975, 1, 1 + 0.5 * kZ975,
       1e-9},
      {"normal above 0", Spread(Distribution::Normal, "txtCEStdDev", 0, 1, 0, kInf), 0.03133798202142648, truncated05,
       2.2414027276049464, 1e-9},
      // Far in the upper tail, where the probability below 30 rounds to 1: Q(x) = Q(30) - u (Q(30) - Q(31)).
      {"normal 30 sd out", Spread(Distribution::Normal, "txtCEAddMean", 0, 1, 30, 31), 30.00084298052721,
       30.023070467827306, 30.122576611787245, 1e-9},
      {"normal 30 sd below", Spread(Distribution::Normal, "txtCEAddMean", 0, 1, -31, -30), -30.122576611787245,
       -30.023070467827306, -30.00084298052721, 1e-9},
      {"lognormal", Spread(Distribution::LogNormal, "txtCEStdDev", 0.5, 0.3, 0, kInf), std::exp(0.5 - 0.3 * kZ975),
       std::exp(0.5), std::exp(0.5 + 0.3 * kZ975), 1e-9},
      {"fixed", Fixed("txtCEAddMean", 3), 3, 3, 3, 0},
  };
}

TEST(UncertainInputsQuantile, KnownValuesAtTheMedianAndTheTails) {
  for (const QuantileCase& c : QuantileCases()) {
    // Stops at a row the checks refuse, since the quantiles of an invalid input would mean
    // nothing.
    ASSERT_EQ(CheckUncertainInput(c.Input), "") << c.Name;
    EXPECT_NEAR(Quantile(c.Input, 0.025), c.AtLow, c.Tolerance) << c.Name;
    EXPECT_NEAR(Quantile(c.Input, 0.5), c.AtHalf, c.Tolerance) << c.Name;
    EXPECT_NEAR(Quantile(c.Input, 0.975), c.AtHigh, c.Tolerance) << c.Name;
  }
}

TEST(UncertainInputsQuantile, ExtremeUniformsStayWithinTheSupport) {
  // These are 2^-33 and 1 - 2^-33, both exact in a double. At 0 and 1 themselves an unbounded
  // normal would give infinity, and this close to the ends rounding could step past a finite
  // bound.
  const double tiny = 0.5 * 0x1p-32, nearOne = 1 - tiny;
  for (const QuantileCase& c : QuantileCases()) {
    const Support s = SupportOf(c.Input);
    for (double u : {tiny, nearOne}) {
      const double x = Quantile(c.Input, u);
      EXPECT_TRUE(x >= s.Low && x <= s.High) << c.Name << " at " << u << ": " << x;
      // Asked separately because an infinite value would pass the range check wherever the support
      // is open at that end.
      EXPECT_TRUE(std::isfinite(x)) << c.Name << " at " << u;
    }
  }
}

// Simpson's rule between the quantiles at 1e-9 and 1 - 1e-9 (the whole support
// where it is finite), split at the mode where the density has a corner.
double IntegratedDensity(const UncertainInput& in) {
  const Support s = SupportOf(in);
  // Cutting both open tails at the 1e-9 quantiles loses 2e-9 of the probability, far below the
  // 1e-6 that the test allows.
  const double a = std::isfinite(s.Low) ? s.Low : Quantile(in, 1e-9);
  const double b = std::isfinite(s.High) ? s.High : Quantile(in, 1 - 1e-9);
  const auto simpson = [&](double lo, double hi) {
    // Must be even: Simpson's weights run 1, 4, 2, ..., 4, 1, and an odd count would put a 2 next
    // to the last end.
    const int n = 20000;
    const double h = (hi - lo) / n;
    double sum = Density(in, lo) + Density(in, hi);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * Density(in, lo + i * h);
    return sum * h / 3;
  };
  // Each side of the mode is a straight line, which Simpson's rule integrates exactly up to
  // rounding.
  if (in.Kind == Distribution::Triangular) return simpson(a, in.Mode) + simpson(in.Mode, b);
  return simpson(a, b);
}

TEST(UncertainInputsDensity, IntegratesToOneOverTheSupport) {
  for (const QuantileCase& c : QuantileCases()) {
    // A fixed input has all its probability at one point, so there is no curve to integrate. Its
    // Density is checked below as 1 at the value and 0 beside it.
    if (c.Input.Kind == Distribution::Fixed) continue;
    // For a truncated kind this holds only if the density is scaled by the probability left
    // between the bounds: N(0, 1) above 0 would otherwise integrate to 0.5.
    EXPECT_NEAR(IntegratedDensity(c.Input), 1, 1e-6) << c.Name;
    const Support s = SupportOf(c.Input);
    if (std::isfinite(s.Low)) {
      EXPECT_EQ(Density(c.Input, s.Low - 1), 0) << c.Name;
    }
    if (std::isfinite(s.High)) {
      EXPECT_EQ(Density(c.Input, s.High + 1), 0) << c.Name;
    }
  }
  const UncertainInput fixed = Fixed("txtCEAddMean", 3);
  EXPECT_EQ(Density(fixed, 3), 1);
  EXPECT_EQ(Density(fixed, 3.5), 0);
}

// The log-normal formula takes log(x) and divides by x, so it has no value at 0 or below, and
// Density needs a case of its own there.
TEST(UncertainInputsDensity, ALogNormalIsZeroAtAndBelowZero) {
  const UncertainInput in = Spread(Distribution::LogNormal, "txtCEStdDev", 0, 1, 0, kInf);
  EXPECT_EQ(Density(in, 0), 0);
  EXPECT_EQ(Density(in, -1), 0);
  EXPECT_GT(Density(in, 1), 0);
  EXPECT_EQ(SupportOf(in).Low, 0);
}

// A normal takes the bounds it lacks from its field: txtWipeEff gets 0 to 1, and txtCEStdDev gets
// 0 below but keeps the given 2 above. Whole structs are compared, so a stray value in an unused
// member fails too.
TEST(UncertainInputsParse, ReadsEveryKindAndFillsTheTruncationFromTheField) {
  const UncertainInputsRead read = ParseUncertainInputs(R"({"inputs": [
      {"control": "txtCEAddMean", "distribution": "uniform", "low": -8, "high": 2},
      {"control": "txtCEMean", "distribution": "triangular", "low": -0.5, "mode": 0.23, "high": 0.8},
      {"control": "txtDurationMean", "distribution": "pert", "low": 0, "mode": 1, "high": 3},
      {"control": "txtWipeEff", "distribution": "normal", "mean": 0.9, "sd": 0.05},
      {"control": "txtCEStdDev", "distribution": "normal", "mean": 0.5, "sd": 1, "high": 2},
      {"control": "txtCEAddStdDev", "distribution": "lognormal", "meanlog": 0, "sdlog": 0.5},
      {"control": "txtNLots", "distribution": "fixed", "value": 3000}]})",
                                                        "in.json");
  ASSERT_EQ(read.Error, "");
  ASSERT_EQ(read.Inputs.size(), 7u);
  EXPECT_EQ(read.Inputs[0], Uniform("txtCEAddMean", -8, 2));
  EXPECT_EQ(read.Inputs[1], Shaped(Distribution::Triangular, "txtCEMean", -0.5, 0.23, 0.8));
  EXPECT_EQ(read.Inputs[2], Shaped(Distribution::Pert, "txtDurationMean", 0, 1, 3));
  EXPECT_EQ(read.Inputs[3], Spread(Distribution::Normal, "txtWipeEff", 0.9, 0.05, 0, 1)) << "a share: 0 to 1";
  EXPECT_EQ(read.Inputs[4], Spread(Distribution::Normal, "txtCEStdDev", 0.5, 1, 0, 2)) << "0 or more, narrowed";
  EXPECT_EQ(read.Inputs[5], Spread(Distribution::LogNormal, "txtCEAddStdDev", 0, 0.5, 0, kInf));
  EXPECT_EQ(read.Inputs[6], Fixed("txtNLots", 3000)) << "count fields may be uncertain";

  // txtCEAddMean sets no limits, so its normal stays open at both ends. The log-normal's low of -5
  // is raised to 0 and not refused, unlike a low of -1 on txtWipeEff, which breaks a limit of the
  // field.
  const UncertainInputsRead any = ParseUncertainInputs(
      R"({"inputs": [{"control": "txtCEAddMean", "distribution": "normal", "mean": 1, "sd": 2},
                     {"control": "txtCEMean", "distribution": "lognormal", "meanlog": 1, "sdlog": 2, "low": -5}]})",
      "in.json");
  ASSERT_EQ(any.Error, "");
  EXPECT_EQ(any.Inputs[0], Spread(Distribution::Normal, "txtCEAddMean", 1, 2, -kInf, kInf));
  EXPECT_EQ(any.Inputs[1], Spread(Distribution::LogNormal, "txtCEMean", 1, 2, 0, kInf)) << "a log-normal is above 0";
}

// Each piece in Says must occur somewhere in the error, in no fixed order, so the words between
// them can change without breaking a row.
struct RefusedCase {
  std::string Name;
  std::string Json;
  std::vector<std::string> Says;  // beside the file's name
};

// Wraps the members of a single input, which the messages must then call input 1, as numbering
// starts at 1.
std::string OneInput(const std::string& members) { return R"({"inputs": [{)" + members + "}]}"; }

TEST(UncertainInputsParse, RefusesWithOneLineNamingTheFileTheInputAndTheFault) {
  // In the row with a low of -1 on a share, the missing high is filled with the field's 1 before
  // the check, hence "-1 to 1" in the message. The last row's normal has its mean 99 sd above the
  // field's upper limit, where the probability is about exp(-4900), which a double rounds to 0.
  const std::vector<RefusedCase> cases = {
      {"not JSON", R"({"inputs": [)", {"cannot be read as JSON", "line 1"}},
      {"not an object", R"([1, 2])", {"must hold one object", "\"inputs\""}},
      {"top-level member", R"({"inputs": [], "seed": 3})", {"\"seed\""}},
      {"unknown member",
       OneInput(R"("control": "txtCEAddMean", "distribution": "uniform", "low": 0, "high": 1, "mode": 0.5)"),
       {"txtCEAddMean", "input 1", "\"mode\"", "control, distribution, low and high"}},
      {"unknown distribution",
       OneInput(R"("control": "txtCEAddMean", "distribution": "gamma", "shape": 2)"),
       {"txtCEAddMean", "\"gamma\"", "fixed, uniform, triangular, pert, normal and lognormal"}},
      {"no control", OneInput(R"("distribution": "fixed", "value": 1)"), {"input 1", "\"control\""}},
      {"unknown control",
       OneInput(R"("control": "txtNoSuchField", "distribution": "fixed", "value": 1)"),
       {"input 1", "txtNoSuchField", "not a field"}},
      {"text setting",
       OneInput(R"("control": "txtRunName", "distribution": "fixed", "value": 1)"),
       {"input 1", "txtRunName", "a text field", "only number fields"}},
      {"text field",
       OneInput(R"("control": "txtOutputFile", "distribution": "fixed", "value": 1)"),
       {"txtOutputFile", "a text field", "only number fields"}},
      {"check box",
       OneInput(R"("control": "chkHoldFCSLarge", "distribution": "fixed", "value": 1)"),
       {"chkHoldFCSLarge", "a check box"}},
      {"named twice",
       R"({"inputs": [{"control": "txtCEMean", "distribution": "fixed", "value": 1},
                      {"control": "txtCEAddMean", "distribution": "fixed", "value": 1},
                      {"control": "txtCEMean", "distribution": "fixed", "value": 2}]})",
       {"txtCEMean", "input 3", "named twice", "input 1"}},
      {"missing member",
       OneInput(R"("control": "txtCEMean", "distribution": "triangular", "low": 0, "high": 1)"),
       {"txtCEMean", "needs \"mode\""}},
      {"member not a number",
       OneInput(R"("control": "txtCEMean", "distribution": "uniform", "low": "0", "high": 1)"),
       {"txtCEMean", "\"low\"", "\"0\""}},
      {"number beyond doubles",
       OneInput(R"("control": "txtCEMean", "distribution": "uniform", "low": 0, "high": 1e999)"),
       {"cannot be read as JSON", "1e999"}},
      {"low not below high",
       OneInput(R"("control": "txtCEAddMean", "distribution": "uniform", "low": 2, "high": -8)"),
       {"\"Mean  Levels  (log10 cfu/cm^2): \" (txtCEAddMean, input 1) needs a lower bound below its upper bound; they "
        "are 2 and -8."}},
      {"mode outside",
       OneInput(R"("control": "txtCEMean", "distribution": "pert", "low": 0, "mode": 1.5, "high": 1)"),
       {"txtCEMean", "mode within its bounds 0 to 1; it is 1.5."}},
      {"sd not above 0",
       OneInput(R"("control": "txtCEMean", "distribution": "normal", "mean": 0, "sd": 0)"),
       {"txtCEMean", "sd above 0; it is 0."}},
      {"sdlog negative",
       OneInput(R"("control": "txtCEMean", "distribution": "lognormal", "meanlog": 0, "sdlog": -1)"),
       {"txtCEMean", "sdlog above 0; it is -1."}},
      {"uniform outside a share",
       OneInput(R"("control": "txtWipeEff", "distribution": "uniform", "low": 0.5, "high": 1.2)"),
       {"txtWipeEff", "bounds 0.5 and 1.2", "must be a number from 0 to 1."}},
      {"fixed below 0",
       OneInput(R"("control": "txtCEStdDev", "distribution": "fixed", "value": -1)"),
       {"txtCEStdDev", "fixed at -1", "0 log10 d or more"}},
      {"count beyond 32 bits",
       OneInput(R"("control": "txtNLots", "distribution": "uniform", "low": 1, "high": 3e9)"),
       {"txtNLots", "whole number from 0 to 2147483647"}},
      {"truncation outside a share",
       OneInput(R"("control": "txtWipeEff", "distribution": "normal", "mean": 0.5, "sd": 1, "low": -1)"),
       {"txtWipeEff", "truncated to -1 to 1", "from 0 to 1"}},
      {"lognormal truncation leaves nothing",
       OneInput(R"("control": "txtCEAddMean", "distribution": "lognormal", "meanlog": 0, "sdlog": 1, "high": -1)"),
       {"txtCEAddMean", "leaves no value above 0"}},
      {"truncation without probability",
       OneInput(R"("control": "txtWipeEff", "distribution": "normal", "mean": 100, "sd": 1)"),
       {"txtWipeEff", "truncated to 0 to 1", "no probability"}},
  };
  for (const RefusedCase& c : cases) {
    const UncertainInputsRead read = ParseUncertainInputs(c.Json, "bad.json");
    // A refusal gives no partial result: in the row "named twice" the first two inputs are good,
    // yet the list must be empty.
    EXPECT_TRUE(read.Inputs.empty()) << c.Name;
    EXPECT_NE(read.Error.find("\"bad.json\""), std::string::npos) << c.Name << ": " << read.Error;
    EXPECT_EQ(read.Error.find('\n'), std::string::npos) << c.Name << ": " << read.Error;
    for (const std::string& part : c.Says)
      EXPECT_NE(read.Error.find(part), std::string::npos) << c.Name << ": \"" << part << "\" not in " << read.Error;
  }
}

TEST(UncertainInputsRead, ReadsAFileAndRefusesWhatIsNotOne) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "torv_uncertain_inputs_test";
  // An existing folder is no error here, and opening the stream below truncates an existing file,
  // so leftovers of an earlier run do not matter.
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "inputs.json").string();
  // The stream is a temporary destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path) << R"({"inputs": [{"control": "txtCEAddMean", "distribution": "fixed", "value": 2}]})";
  const UncertainInputsRead read = ReadUncertainInputs(path);
  ASSERT_EQ(read.Error, "");
  EXPECT_EQ(read.Inputs, std::vector<UncertainInput>{Fixed("txtCEAddMean", 2)});

  const UncertainInputsRead missing = ReadUncertainInputs((folder / "none.json").string());
  EXPECT_TRUE(missing.Inputs.empty());
  EXPECT_NE(missing.Error.find("none.json"), std::string::npos) << missing.Error;
  // A folder and a device both exist as paths, so testing for existence alone would let them
  // through to the parser.
  const UncertainInputsRead directory = ReadUncertainInputs(folder.string());
  EXPECT_NE(directory.Error.find("it is a folder"), std::string::npos) << directory.Error;
  const UncertainInputsRead device = ReadUncertainInputs("/dev/null");
  EXPECT_NE(device.Error.find("it is a device"), std::string::npos) << device.Error;
  std::filesystem::remove_all(folder);
}

TEST(UncertainInputsJson, ReadsBackToTheSameInputsBitForBit) {
  // The numbers lose bits if too few digits are written: 0.1 + 0.2 needs 17 digits to differ from
  // 0.3, and thirds and sevenths have no finite binary form. JSON has no number for infinity, so
  // reading must restore an open bound.
  const std::vector<UncertainInput> inputs = {
      Uniform("txtCEAddMean", -8.123456789012345678, 0.1 + 0.2),
      Shaped(Distribution::Triangular, "txtCEMean", -1.0 / 3, 1e-300, 2.0 / 3),
      Shaped(Distribution::Pert, "txtDurationMean", -0.0, 0.7, 1.7976931348623157e308),
      Spread(Distribution::Normal, "txtWipeEff", 0.9, 0.05, 0.25, 1),
      Spread(Distribution::Normal, "txtCEStdDev", 0.5, 1.0 / 7, 0, kInf),
      Spread(Distribution::Normal, "txtGrowth", 0.1, 3.0, -kInf, kInf),
      Spread(Distribution::LogNormal, "txtCEAddStdDev", -0.3, 0.5, 0, 3.3),
      Fixed("txtNLots", 3000),
  };
  // Checked first, as otherwise the parser's refusal of a bad input would look like a fault in the
  // written text.
  for (const UncertainInput& in : inputs) ASSERT_EQ(CheckUncertainInput(in), "") << in.Control;
  const std::string json = UncertainInputsJson(inputs);
  const UncertainInputsRead read = ParseUncertainInputs(json, "written.json");
  ASSERT_EQ(read.Error, "") << json;
  ASSERT_EQ(read.Inputs.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(read.Inputs[i], inputs[i]) << inputs[i].Control << " in " << json;
    // -0.0 == 0.0 is true, so comparing the structs cannot show a lost sign. The PERT row has a
    // Low of -0.0 for this.
    EXPECT_EQ(std::signbit(read.Inputs[i].Low), std::signbit(inputs[i].Low)) << inputs[i].Control;
  }
}

TEST(UncertainInputsDescribe, SaysTheKindAndItsNumbers) {
  // One finite bound reads "at least" or "at most", two read "within", and none adds nothing. The
  // lower bound of 0 on a log-normal is left out, as the kind already implies it.
  const std::vector<std::pair<UncertainInput, std::string>> cases = {
      {Uniform("txtCEAddMean", -8, 2), "uniform from -8 to 2"},
      {Shaped(Distribution::Triangular, "txtCEMean", -0.5, 0.23, 0.8), "triangular from -0.5 to 0.8, mode 0.23"},
      {Shaped(Distribution::Pert, "txtCEMean", 0, 1, 3), "PERT from 0 to 3, mode 1"},
      {Spread(Distribution::Normal, "txtWipeEff", 1, 0.5, 0, 1), "normal, mean 1 and sd 0.5, within 0 to 1"},
      {Spread(Distribution::Normal, "txtCEAddMean", 1, 0.5, -kInf, kInf), "normal, mean 1 and sd 0.5"},
      {Spread(Distribution::Normal, "txtCEStdDev", 1, 0.5, 0, kInf), "normal, mean 1 and sd 0.5, at least 0"},
      {Spread(Distribution::LogNormal, "txtCEStdDev", 0.5, 0.25, 0, kInf), "log-normal, meanlog 0.5 and sdlog 0.25"},
      {Spread(Distribution::LogNormal, "txtCEStdDev", 0.5, 0.25, 0, 4),
       "log-normal, meanlog 0.5 and sdlog 0.25, at most 4"},
      {Fixed("txtNLots", 3), "fixed at 3"},
  };
  for (const auto& [input, text] : cases) EXPECT_EQ(Describe(input), text);
}

TEST(UncertainInputsValuesAt, EachInputAtItsOwnUniform) {
  const std::vector<UncertainInput> inputs = {Uniform("txtCEAddMean", 0, 10), Fixed("txtNLots", 7),
                                              Spread(Distribution::Normal, "txtCEMean", 2, 1, -kInf, kInf)};
  // Coordinates pair with inputs by position: 0.25 of 0 to 10 is 2.5, and 0.5 gives the normal's
  // mean, 2. The fixed input uses up its 0.9 although its value does not depend on it; skipping it
  // would shift the inputs after it.
  const std::vector<double> values = ValuesAt(inputs, {0.25, 0.9, 0.5});
  ASSERT_EQ(values.size(), 3u);
  EXPECT_DOUBLE_EQ(values[0], 2.5);
  EXPECT_EQ(values[1], 7);
  EXPECT_NEAR(values[2], 2, 1e-12);
}

TEST(LatinHypercube, OnePointPerStratumInEveryDimensionAndReproducible) {
  for (int n : {1, 2, 7, 100, 1000}) {
    const auto points = LatinHypercube(n, 3, 17);
    ASSERT_EQ(points.size(), static_cast<size_t>(n));
    for (int d = 0; d < 3; ++d) {
      std::set<int> strata;
      for (const auto& p : points) {
        ASSERT_EQ(p.size(), 3u);
        // The ends are excluded because the quantile at 0 or 1 is infinite for an input with an
        // open end.
        ASSERT_TRUE(p[d] > 0 && p[d] < 1) << p[d];
        // With n = 100, a coordinate of 0.234 lies in stratum 23. If n points fill n different
        // strata between 0 and n - 1, each stratum holds exactly one.
        strata.insert(static_cast<int>(std::floor(p[d] * n)));
      }
      EXPECT_EQ(strata.size(), static_cast<size_t>(n)) << "n " << n << ", dimension " << d;
      EXPECT_EQ(*strata.begin(), 0);
      EXPECT_EQ(*strata.rbegin(), n - 1);
    }
    EXPECT_EQ(LatinHypercube(n, 3, 17), points) << n;
    if (n > 1) {
      EXPECT_NE(LatinHypercube(n, 3, 18), points) << n;
    }
  }
  // The dimensions are permuted independently, not all alike.
  const auto points = LatinHypercube(50, 3, 17);
  int sameStratum = 0;
  // Adds 1 for each point that has the same stratum in both dimensions. Independent permutations
  // of 50 agree about once on average and identical ones 50 times, so a limit of 10 tells them
  // apart.
  for (const auto& p : points) sameStratum += std::floor(p[0] * 50) == std::floor(p[1] * 50);
  EXPECT_LT(sameStratum, 10);
}

TEST(Spearman, AMonotoneRelationIsOneWhateverItsShape) {
  std::vector<double> x, up, down;
  for (int i = 0; i < 30; ++i) {
    // Runs from -4 to 6.73, so the cube below is taken on both sides of 0 and still falls
    // throughout.
    x.push_back(i * 0.37 - 4);
    up.push_back(std::exp(x.back()));
    down.push_back(-std::pow(x.back(), 3));
  }
  const auto rising = Spearman(x, up);
  ASSERT_TRUE(rising);
  EXPECT_EQ(rising->Rho, 1);
  // Fisher's z is infinite at a rho of 1 or -1, so the interval has to collapse onto rho there.
  EXPECT_EQ(rising->Low, 1);
  EXPECT_EQ(rising->High, 1);
  EXPECT_EQ(rising->Pairs, 30);
  const auto falling = Spearman(x, down);
  ASSERT_TRUE(falling);
  EXPECT_EQ(falling->Rho, -1);
  EXPECT_EQ(falling->Low, -1);
}

TEST(Spearman, TiesTakeTheirMeanRank) {
  // Ranks of x: 1, 2.5, 2.5, 4, 5; of y: 2, 1, 4, 3, 5. About the mean 3 the
  // sums of products are 6.5 (xy), 9.5 (xx) and 10 (yy): rho = 6.5 / sqrt(95).
  // Fisher's z with se sqrt(1.06 / 2) gives the interval.
  const auto r = Spearman({1, 2, 2, 3, 4}, {20, 10, 40, 30, 50});
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->Rho, 0.6668859288553503, 1e-15);
  // atanh(0.66689) = 0.8051, and the half-width is 1.96 * 0.7280 = 1.4269. The ends -0.6218 and
  // 2.2320 go back through tanh to -0.5524 and 0.9772.
  EXPECT_NEAR(r->Low, -0.5523533562292806, 1e-12);
  EXPECT_NEAR(r->High, 0.9772293207767645, 1e-12);
  EXPECT_EQ(r->Pairs, 5);
}

// The variance of Fisher's z is 1.06 / (n - 3), which three pairs make a division by 0. On a
// constant side all ranks are equal, so rho would be 0 / 0. Four pairs that vary are the smallest
// case accepted.
TEST(Spearman, NoneBelowFourPairsOrWithAConstantSide) {
  EXPECT_FALSE(Spearman({1, 2, 3}, {3, 1, 2}));
  EXPECT_FALSE(Spearman({1, 2, 3, 4}, {5, 5, 5, 5}));
  EXPECT_FALSE(Spearman({2, 2, 2, 2, 2}, {1, 2, 3, 4, 5}));
  EXPECT_TRUE(Spearman({1, 2, 3, 4}, {2, 1, 4, 3}));
}

TEST(Spearman, TheIntervalHoldsRhoAndNarrowsWithMorePairs) {
  // The widest interval possible runs from -1 to 1, so the first width has only to stay below 2.
  double previousWidth = 2;
  for (int n : {10, 100, 1000}) {
    const auto points = LatinHypercube(n, 2, 3);
    std::vector<double> x, y;
    for (const auto& p : points) {
      x.push_back(p[0]);
      // x supplies half the variance of y, so the correlation lies near 1 / sqrt(2) = 0.71: above
      // the limit of 0.3, yet far enough from 1 for the interval to extend on both sides.
      y.push_back(p[0] + p[1]);
    }
    const auto r = Spearman(x, y);
    ASSERT_TRUE(r);
    EXPECT_LT(r->Low, r->Rho);
    EXPECT_GT(r->High, r->Rho);
    EXPECT_GT(r->Rho, 0.3) << n;
    // On Fisher's scale the width goes with 1 / sqrt(n - 3). That is 7, 97 and 997 under the root,
    // so each step narrows it more than threefold.
    EXPECT_LT(r->High - r->Low, previousWidth) << n;
    previousWidth = r->High - r->Low;
  }
}

}  // namespace
}  // namespace torv::analysis

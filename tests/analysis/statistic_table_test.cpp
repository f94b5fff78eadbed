// The figures a replication is summarised by, read from its result by key.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "analysis/statistic_table.h"
#include "results/grid_captions.h"

namespace torv::analysis {
namespace {

// A Value of std::nullopt marks a text that must give no number at all, as opposed to one that
// reads as 0, such as "0.00E+00".
struct TextCase {
  const char* Text;
  std::optional<double> Value;
};
class CellNumberOf : public ::testing::TestWithParam<TextCase> {};
// Compares optionals exactly, without a tolerance, so the parsed double must equal the compiler's
// own reading of the same digits.
TEST_P(CellNumberOf, ReadsWholeNumbersOnly) { EXPECT_EQ(CellNumber(GetParam().Text), GetParam().Value); }
// The refused texts cover an empty cell, a sentence in place of a figure, the words for non-finite
// values, and a number with something after it: "1.2x" must not pass as 1.2.
INSTANTIATE_TEST_SUITE_P(Texts, CellNumberOf,
                         ::testing::Values(TextCase{"6.45E-06", 6.45e-06}, TextCase{"0.00E+00", 0.0},
                                           TextCase{"9966", 9966.0}, TextCase{"", std::nullopt},
                                           TextCase{"not defined: Retail 80th is 0", std::nullopt},
                                           TextCase{"inf", std::nullopt}, TextCase{"nan", std::nullopt},
                                           TextCase{"1.2x", std::nullopt}));

// EXPECT_NE records a miss but does not stop, so an unknown name returns names.size(), one past
// the last index. Callers that go on to read a table with the result use at(), which throws there
// instead of reading past the end.
size_t IndexOf(const std::string& name) {
  const std::vector<std::string>& names = StatisticNames();
  const auto it = std::find(names.begin(), names.end(), name);
  EXPECT_NE(it, names.end()) << name;
  return static_cast<size_t>(it - names.begin());
}

TEST(StatisticTable, NamesAreUniqueAndCoverEveryFigureOfARun) {
  const std::vector<std::string>& names = StatisticNames();
  // A set drops duplicates, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  // 9 + 9 percentiles, the log SSR, 3 quantiles, 9 x 3 + 1 counts, 2 x 9 contingency cells
  EXPECT_EQ(names.size(), 18u + 1 + 3 + 28 + 18);
  EXPECT_EQ(names.front(), "Retail 80th");
  // The returned index is dropped in these calls; the check is the expectation inside IndexOf that
  // the name exists.
  IndexOf("PP Large max");
  IndexOf("Q99 (cfu/gm)");
  IndexOf("No. Lots Tested by FCS Positive (Small)");
  IndexOf("No. Lots to Retail (Selected)");
  IndexOf("Lagged FCS not tested / Lot pos");
}

// A run's result with a distinct figure in every place a statistic reads.
RunResult DistinctResult() {
  RunResult r;
  // Rows count from 1, as the keys do: {Measure::Retail, 1} is "Retail 80th". The long fractions
  // make a figure that was rounded on the way fail the exact comparison.
  for (int row = 1; row <= kPercentileRows; ++row) {
    r.Retail[row] = 1.23456789e-4 * row;
    r.PPLarge[row] = 9.87654321e2 * row;
  }
  // The second member is the text shown when there is no value, so it stays empty here.
  r.LogSSR = {1.17049713, {}};
  // The small fractions keep these apart from the whole counts below; a plain 3 for Q95 would
  // equal the failed lots of size 3.
  r.Q90 = 2.00000001;
  r.Q95 = 3.00000002;
  r.Q99 = 4.00000003;
  // The hundreds tell the measure and the last digit the size (1 large, 2 small, 3 very small), so
  // a wrong read shows its source: 502 is ByRoutine for small lots.
  for (int size = 1; size <= 3; ++size) {
    r.Counts.Produced[size] = 100 + size;
    r.Counts.Selected[size] = 200 + size;
    r.Counts.ToRetail[size] = 300 + size;
    r.Counts.Tested[size] = 400 + size;
    r.Counts.ByRoutine[size] = 500 + size;
    r.Counts.ByFCS[size] = 600 + size;
    r.Counts.FCSTests[size] = 700 + size;
    r.Counts.FCSTestsFailed[size] = 800 + size;
  }
  // Slot 0 is no size. Size 2 is left empty on purpose: it must read as 0, a value no other figure
  // here has.
  r.Counts.Failed = {std::nullopt, 17, std::nullopt, 3};
  r.Counts.RetailLots = 99;
  for (int fcs = 1; fcs <= 3; ++fcs)
    for (int lot = 1; lot <= 3; ++lot) {
      // The tens digit is the FCS row and the units digit the lot column, so swapped indices show:
      // {2, 3} reads 23, not 32. Lagged adds 1000 to stay clear of the other grid.
      r.Simultaneous[fcs][lot] = 10 * fcs + lot;
      r.Lagged[fcs][lot] = 1000 + 10 * fcs + lot;
    }
  return r;
}

struct StatisticCase {
  const char* Name;
  StatisticKey Key;
  std::optional<double> Value;  // of DistinctResult()
};

class Statistic : public ::testing::TestWithParam<StatisticCase> {};

// Each name reads the figure its key stands for, every digit of it.
TEST_P(Statistic, ItsNameAndKeyReadTheSameFigure) {
  const StatisticCase& c = GetParam();
  const size_t index = IndexOf(c.Name);
  // Name and key must lead to the same place, and that place must lead back to the key.
  EXPECT_EQ(IndexOfStatistic(c.Key), index);
  EXPECT_EQ(StatisticKeys().at(index), c.Key);
  const RunResult result = DistinctResult();
  // Exact equality holds for the percentiles because the expected values are the same products
  // that DistinctResult computes, such as 1.23456789e-4 * 9.
  EXPECT_EQ(StatisticValue(result, c.Key), c.Value);
  EXPECT_EQ(StatisticValues(result).at(index), c.Value);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Statistic,
    ::testing::Values(StatisticCase{"Retail 80th", {Measure::Retail, 1}, 1.23456789e-4},
                      StatisticCase{"Retail max", {Measure::Retail, 9}, 1.23456789e-4 * 9},
                      StatisticCase{"PP Large 95th", {Measure::PPLarge, 4}, 9.87654321e2 * 4},
                      StatisticCase{"Log SSR", kLogSSRStatistic, 1.17049713},
                      StatisticCase{"No. Lots Produced (Very Small)", {Measure::Produced, 3}, 103},
                      StatisticCase{"No. Lots Selected (Small)", {Measure::Selected, 2}, 202},
                      StatisticCase{"No. Lots to Retail (Large)", {Measure::ToRetail, 1}, 301},
                      StatisticCase{"No. Lots to Retail (Selected)", {Measure::RetailLots}, 99},
                      StatisticCase{"No. Lots Tested (Small)", {Measure::Tested, 2}, 402},
                      StatisticCase{"No. Lots Tested by Routine (Small)", {Measure::ByRoutine, 2}, 502},
                      StatisticCase{"No. Lots Tested by FCS Positive (Large)", {Measure::ByFCS, 1}, 601},
                      StatisticCase{"No. Lots Failed (Large)", {Measure::Failed, 1}, 17},
                      // A size with no failed lot shows an empty cell: none failed.
                      StatisticCase{"No. Lots Failed (Small)", {Measure::Failed, 2}, 0},
                      StatisticCase{"Q90 (cfu/gm)", {Measure::Q90}, 2.00000001},
                      StatisticCase{"Q95 (cfu/gm)", {Measure::Q95}, 3.00000002},
                      StatisticCase{"Q99 (cfu/gm)", {Measure::Q99}, 4.00000003},
                      StatisticCase{"No. FCS tests (Very Small)", {Measure::FCSTests, 3}, 703},
                      StatisticCase{"No. FCS tests failed (Large)", {Measure::FCSTestsFailed, 1}, 801},
                      StatisticCase{"Simultaneous FCS neg / Lot not tested", {Measure::Simultaneous, 2, 3}, 23},
                      StatisticCase{"Lagged FCS not tested / Lot pos", {Measure::Lagged, 3, 1}, 1031}));

TEST(StatisticTable, EveryKeyIsReadOnceAndEveryFigureIsKept) {
  const std::vector<StatisticKey>& keys = StatisticKeys();
  ASSERT_EQ(keys.size(), StatisticNames().size());
  // Were a key listed twice, both places would look up to one index, and one of them would fail
  // here.
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(IndexOfStatistic(keys[i]), i) << StatisticNames()[i];
  const std::vector<std::optional<double>> values = StatisticValues(DistinctResult());
  // Even the empty Failed cell counts as a value, since it reads as 0.
  EXPECT_EQ(std::count(values.begin(), values.end(), std::nullopt), 0);
  // Relies on DistinctResult giving no two figures the same value: two keys reading one field
  // would shrink the set.
  EXPECT_EQ(std::set<std::optional<double>>(values.begin(), values.end()).size(), values.size())
      << "each statistic reads a figure of its own";
}

// What has no number gives none: a log SSR that is not defined, a
// percentile of too few lots, and a figure that is not finite.
TEST(StatisticTable, FiguresWithoutANumberAreEmpty) {
  // Starts from a full result, so an empty reading below comes from the one field changed.
  RunResult r = DistinctResult();
  r.LogSSR = {std::nullopt, "not defined: Retail 80th is 0"};
  r.Retail[1] = std::nullopt;
  r.PPLarge[2] = std::numeric_limits<double>::infinity();
  r.Q95 = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(StatisticValue(r, kLogSSRStatistic), std::nullopt);
  EXPECT_EQ(StatisticValue(r, {Measure::Retail, 1}), std::nullopt);
  EXPECT_EQ(StatisticValue(r, {Measure::PPLarge, 2}), std::nullopt);
  EXPECT_EQ(StatisticValue(r, {Measure::Q95}), std::nullopt);
  // The row next to the emptied one still reads its own figure, so one missing percentile does not
  // blank the others.
  EXPECT_EQ(StatisticValue(r, {Measure::Retail, 2}), 1.23456789e-4 * 2);
}

TEST(StatisticTable, ConcentrationsAreThePercentilesAndTheQs) {
  struct Case {
    const char* Name;
    // Concentration is compared only when the name is known; for unknown names it is a mere
    // filler.
    bool Known, Concentration;
  };
  // "Log SSR undefined" starts with a known name, so a match on the beginning alone would be
  // caught.
  const Case cases[] = {{"Retail 99th", true, true},
                        {"PP Large 80th", true, true},
                        {"Q90 (cfu/gm)", true, true},
                        {"Log SSR", true, false},
                        {"No. Lots Produced (Large)", true, false},
                        {"Log SSR undefined", false, false},
                        {"", false, false}};
  for (const Case& c : cases) {
    const std::optional<StatisticKey> key = StatisticNamed(c.Name);
    ASSERT_EQ(key.has_value(), c.Known) << c.Name;
    if (key) {
      // Goes the full circle from name to key to index and back to the name.
      EXPECT_EQ(StatisticNames()[IndexOfStatistic(*key)], c.Name);
      EXPECT_EQ(IsConcentration(*key), c.Concentration) << c.Name;
    }
  }
}

}  // namespace
}  // namespace torv::analysis

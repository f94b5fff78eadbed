// The figures a replication is summarised by, read from its grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "analysis/statistic_table.h"
#include "results/grid_captions.h"

namespace torv::analysis {
namespace {

struct TextCase {
  const char* Text;
  std::optional<double> Value;
};
class CellNumberOf : public ::testing::TestWithParam<TextCase> {};
TEST_P(CellNumberOf, ReadsWholeNumbersOnly) { EXPECT_EQ(CellNumber(GetParam().Text), GetParam().Value); }
INSTANTIATE_TEST_SUITE_P(Texts, CellNumberOf,
                         ::testing::Values(TextCase{"6.45E-06", 6.45e-06}, TextCase{"0.00E+00", 0.0},
                                           TextCase{"9966", 9966.0}, TextCase{"", std::nullopt},
                                           TextCase{"not defined: Retail 80th is 0", std::nullopt},
                                           TextCase{"inf", std::nullopt}, TextCase{"nan", std::nullopt},
                                           TextCase{"1.2x", std::nullopt}));

size_t IndexOf(const std::string& name) {
  const std::vector<std::string>& names = StatisticNames();
  const auto it = std::find(names.begin(), names.end(), name);
  EXPECT_NE(it, names.end()) << name;
  return static_cast<size_t>(it - names.begin());
}

TEST(StatisticTable, NamesAreUniqueAndCoverEveryFigureOfARun) {
  const std::vector<std::string>& names = StatisticNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  // 9 + 9 percentiles, the log SSR, 3 quantiles, 9 x 3 + 1 counts, 2 x 9 contingency cells
  EXPECT_EQ(names.size(), 18u + 1 + 3 + 28 + 18);
  EXPECT_EQ(names.front(), "Retail 80th");
  IndexOf("PP Large max");
  IndexOf("Q99 (cfu/gm)");
  IndexOf("No. Lots Tested by FCS Positive (Small)");
  IndexOf("No. Lots to Retail (Selected)");
  IndexOf("Lagged FCS not tested / Lot pos");
}

TEST(StatisticTable, ReadsEachFigureFromItsCell) {
  ResultGrids grids = StartUpGrids();
  grids.flxCalibration.SetText(9, 3, "3.11E+05");
  grids.flxOutputStats.SetText(5, 2, "167");
  grids.flxOutputStats.SetText(9, 4, "5.56E-03");
  grids.flxContingencyLag.SetText(3, 1, "39");
  grids.lblLogSSR = "1.17E+00";
  const std::vector<std::optional<double>> values = StatisticValues(grids);
  EXPECT_EQ(values[IndexOf("PP Large max")], 3.11e5);
  EXPECT_EQ(values[IndexOf("No. Lots Tested by Routine (Small)")], 167);
  EXPECT_EQ(values[IndexOf("Q95 (cfu/gm)")], 5.56e-03);
  EXPECT_EQ(values[IndexOf("Lagged FCS not tested / Lot pos")], 39);
  EXPECT_EQ(values[IndexOf("Log SSR")], 1.17);
  // An empty count of failed lots means none failed; other empty cells have no value.
  EXPECT_EQ(values[IndexOf("No. Lots Failed (Large)")], 0);
  EXPECT_EQ(values[IndexOf("No. FCS tests (Large)")], std::nullopt);
  grids.lblLogSSR = "not defined: Retail 80th is 0";
  EXPECT_EQ(StatisticValues(grids)[IndexOf("Log SSR")], std::nullopt);
}

}  // namespace
}  // namespace torv::analysis

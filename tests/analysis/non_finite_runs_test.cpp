// The words for replications whose results are not all finite, which the
// runner prints and the window shows: each such seed with its results, then
// how many of how many; nothing when all are finite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/non_finite_runs.h"

namespace torv::analysis {
namespace {

ReplicationSet SetOf(std::vector<uint32_t> seeds, std::vector<std::string> warnings,
                     DrawScheme draws = DrawScheme::Sequential) {
  ReplicationSet set;
  set.BaseSeed = seeds.front();
  set.Draws = draws;
  set.Seeds = std::move(seeds);
  set.RunWarnings = std::move(warnings);
  return set;
}

const std::string kCountTail =
    " gave results that are not finite (named above); the statistics leave those results out.";

struct LinesCase {
  const char* Name;
  std::vector<std::string> Warnings;  // of seeds 5, 6, 7
  size_t MostNamed;
  std::vector<std::string> Lines;
  DrawScheme Draws = DrawScheme::Sequential;
};

class NonFiniteLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(NonFiniteLines, NameTheSeedsThenCount) {
  const LinesCase& c = GetParam();
  EXPECT_EQ(NonFiniteRunLines(SetOf({5, 6, 7}, c.Warnings, c.Draws), "s.dat", c.MostNamed), c.Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NonFiniteLines,
    ::testing::Values(LinesCase{"AllFinite", {"", "", ""}, SIZE_MAX, {}},
                      LinesCase{"Some",
                                {"", "Retail max not finite", "Q99 not finite"},
                                SIZE_MAX,
                                {"s.dat, seed 6: Retail max not finite", "s.dat, seed 7: Q99 not finite",
                                 "2 of the 3 replications of s.dat" + kCountTail}},
                      // The seed alone would replay a sequential run.
                      LinesCase{"KeyedSaysHowToReplay",
                                {"", "a", ""},
                                SIZE_MAX,
                                {"s.dat, seed 6: a", "1 of the 3 replications of s.dat" + kCountTail +
                                                         " Keyed draws: replay one with --seed N --draws keyed."},
                                DrawScheme::Keyed},
                      LinesCase{"Every",
                                {"a", "b", "c"},
                                SIZE_MAX,
                                {"s.dat, seed 5: a", "s.dat, seed 6: b", "s.dat, seed 7: c",
                                 "every one of the 3 replications of s.dat" + kCountTail}},
                      // A window names a few and counts the rest.
                      LinesCase{"FewNamed",
                                {"a", "b", "c"},
                                1,
                                {"s.dat, seed 5: a", "s.dat: 2 more replications likewise.",
                                 "every one of the 3 replications of s.dat" + kCountTail}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A sensitivity study names each variant by the value its parameter took,
// the field named as the caller names it.
TEST(NonFiniteSensitivityLines, NameEachVariantByItsValue) {
  SensitivityPlan plan;
  plan.Parameters = {{"txtGrowth", 1, 1000}};
  SensitivityRuns runs;
  runs.Sets = {SetOf({1, 2}, {"", ""}), SetOf({1, 2}, {"", ""}), SetOf({1, 2}, {"", "x"})};
  EXPECT_EQ(NonFiniteRunLines(plan, runs, "g.dat"),
            (std::vector<std::string>{"g.dat with txtGrowth at 1000, seed 2: x",
                                      "1 of the 2 replications of g.dat with txtGrowth at 1000" + kCountTail}));
  const auto caption = [](const std::string&) { return std::string("\"Growth factor\""); };
  EXPECT_EQ(VariantLabel(plan, 1, caption), "with \"Growth factor\" at 1");
  EXPECT_EQ(VariantLabel(plan, 0, caption), "at the base values");
  runs.Sets[2].RunWarnings[1].clear();
  EXPECT_TRUE(NonFiniteRunLines(plan, runs, "g.dat").empty());
}

}  // namespace
}  // namespace torv::analysis

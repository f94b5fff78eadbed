// The contamination calendar: where events start, how far they reach, and the
// order in which the three plant sizes take their draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/stages.h"
#include "inputs/run_problem.h"
#include "tests/engine/engine_test_support.h"

namespace torv {
namespace {

using model_tests::kPairU1;
using model_tests::kPairU2;
using model_tests::ScriptUsedUp;

std::vector<int> MarkedDays(const RunArrays& a, int size) {
  std::vector<int> days;
  const std::vector<Flag>& marks = a.ContaminationDay[size];
  for (size_t d = 0; d < marks.size(); ++d)
    if (marks[d]) days.push_back(static_cast<int>(d));
  return days;
}

ParameterSet Calendar(int32_t nLots, double gapDays, double extraDays) {
  ParameterSet p;
  p.NLots = nLots;
  p.CEIntervalMean = std::log10(gapDays);
  p.CEDurationMean = std::log10(extraDays);
  return p;
}

struct CalendarCase {
  const char* name;
  int32_t nLots;
  double gapDays, extraDays;  // fixed: both standard deviations are 0
  std::vector<int> marked;
};

class FixedCalendarTest : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(FixedCalendarTest, MarksTheSameDaysForEveryPlantSize) {
  const CalendarCase& c = GetParam();
  RunArrays a = model_tests::SizedArrays(0);
  RandomSource rng(1u);
  generateCE(Calendar(c.nLots, c.gapDays, c.extraDays), rng, a);
  for (int s = Large; s <= VerySmall; ++s) EXPECT_EQ(MarkedDays(a, s), c.marked) << "size " << s;
}

std::vector<int> DaysFromTo(int first, int last) {
  std::vector<int> v;
  for (int d = first; d <= last; ++d) v.push_back(d);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedCalendarTest,
                         ::testing::Values(
                             // gap 10, one extra day: starts 11, 21, 31, 41 within the 50 days of 100 lots
                             CalendarCase{"RegularGapTenOneExtraDay", 100, 10, 1, {11, 12, 21, 22, 31, 32, 41, 42}},
                             // gap 1, no extra day: every day from 2 to the horizon starts an event
                             CalendarCase{"GapOneNoExtraDay", 100, 1, 0.1, DaysFromTo(2, 50)},
                             // an event that starts on the last day still marks its extra days
                             CalendarCase{"EventOnTheHorizonRunsPastIt", 20, 9, 3, {10, 11, 12, 13}},
                             CalendarCase{"OddLotCountSameHorizon", 21, 9, 3, {10, 11, 12, 13}},
                             // events overlap: starts 3, 5, 7, 9 each cover five more days
                             CalendarCase{"OverlappingEventsLeaveNoHole", 20, 2, 5, DaysFromTo(3, 14)},
                             CalendarCase{"LongEventCoversLaterStarts", 40, 3, 12, DaysFromTo(4, 31)},
                             CalendarCase{"NoLotsNoEvents", 0, 1, 1, {}}, CalendarCase{"OneLotNoEvents", 1, 1, 1, {}}),
                         [](const ::testing::TestParamInfo<CalendarCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(GenerateCE, NoHorizonDrawsNothing) {
  for (int32_t nLots : {0, 1}) {
    RunArrays a = model_tests::SizedArrays(0);
    RandomSource rng = RandomSource::Scripted({});
    EXPECT_NO_THROW(generateCE(Calendar(nLots, 1, 1), rng, a)) << nLots;
  }
}

// Each Box-Muller pair gives the deviates 0 and then about 1.665. With a gap of
// 10^(1 + z) and a fixed duration, a gap taking a 0 is 10 days and one taking
// 1.665 is 462 days, past any horizon here. Large: gap 0 (day 11), duration,
// gap 0 (day 21), duration, gap 0 (31, past the 30 days: stop). Small starts
// with the sixth deviate, 1.665: no event at all. Very Small is Large again.
// Drawing the duration before the gap, or skipping the overshooting gap,
// moves every deviate and the calendars show it.
TEST(GenerateCE, SizesDrawInTurnGapThenDurationEndingWithTheOvershootingGap) {
  ParameterSet p;
  p.NLots = 60;
  p.CEIntervalMean = 1;
  p.CEIntervalStdDev = 1;
  p.CEDurationMean = 0;
  p.CEDurationStdDev = 0;
  std::vector<float> pairs;
  for (int i = 0; i < 6; ++i) pairs.insert(pairs.end(), {kPairU1, kPairU2});
  RandomSource rng = RandomSource::Scripted(pairs);
  RunArrays a = model_tests::SizedArrays(0);

  generateCE(p, rng, a);

  EXPECT_EQ(MarkedDays(a, Large), (std::vector<int>{11, 12, 21, 22}));
  EXPECT_EQ(MarkedDays(a, Small), std::vector<int>{});
  EXPECT_EQ(MarkedDays(a, VerySmall), (std::vector<int>{11, 12, 21, 22}));
  EXPECT_TRUE(rng.Normal().HaveSaved) << "eleven deviates: the twelfth stays saved";
  EXPECT_TRUE(ScriptUsedUp(rng));
}

TEST(GenerateCE, AnEventOnTheLastDayIsStillFollowedByTheOvershootingGap) {
  // 20 lots: 10 days. Gap 9 puts the event on day 10 itself; the loop goes on
  // and draws one more gap. Gap, duration, gap for each size: nine deviates,
  // five pairs, the last deviate saved.
  ParameterSet p = Calendar(20, 9, 3);
  std::vector<float> pairs;
  for (int i = 0; i < 5; ++i) pairs.insert(pairs.end(), {kPairU1, kPairU2});
  RandomSource rng = RandomSource::Scripted(pairs);
  RunArrays a = model_tests::SizedArrays(0);

  generateCE(p, rng, a);

  for (int s = Large; s <= VerySmall; ++s) EXPECT_EQ(MarkedDays(a, s), (std::vector<int>{10, 11, 12, 13}));
  EXPECT_TRUE(rng.Normal().HaveSaved);
  EXPECT_TRUE(ScriptUsedUp(rng));
}

TEST(GenerateCE, DaysPastTheCalendarAreClipped) {
  // 2,000,000 lots: 1,000,000 days. The first event starts on day 1,000,000 and
  // lasts longer than any 32-bit count of days.
  ParameterSet p = Calendar(2000000, 999999, 1);
  p.CEDurationMean = 12;
  RunArrays a = model_tests::SizedArrays(0);
  RandomSource rng(1u);
  generateCE(p, rng, a);
  for (int s = Large; s <= VerySmall; ++s) {
    EXPECT_EQ(a.ContaminationDay[s].size(), 1000001u);
    EXPECT_EQ(MarkedDays(a, s), std::vector<int>{1000000}) << "size " << s;
  }
}

TEST(GenerateCE, CalendarThatCannotAdvanceIsGivenUpNamingTheMeanInterval) {
  // A gap of 10^-1 days rounds to 0: the day never moves on.
  ParameterSet p = Calendar(1000, 0.1, 1);
  RunArrays a = model_tests::SizedArrays(0);
  RandomSource rng(1u);
  try {
    generateCE(p, rng, a);
    FAIL() << "the calendar should be given up";
  } catch (const RunRefused& refused) {
    // The engine names the two fields; their captions are put in where the refusal is shown.
    const std::vector<Problem> problems = NamedProblems(refused.Refusals());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Control, "txtCEMean");
    EXPECT_EQ(problems[0].Text(),
              "\"Mean Time btw Contamination Events (log10 d):\" (txtCEMean) on the Contamination Data page: the time "
              "between contamination events rounds to 0 days so often that the calendar of the Large plant cannot "
              "advance over its 500 days; raise the mean or \"Std Dev forTime btw Contamination Events (log10 d):\".");
  }
}

TEST(GenerateCE, RandomGapsAverageTheirLogNormalMean) {
  // Gaps of 10^N(1, 0.2) days, durations 0: the number of events over a long
  // horizon is about the horizon over the mean gap, rounded gaps included.
  ParameterSet p;
  p.NLots = 2000000;
  p.CEIntervalMean = 1;
  p.CEIntervalStdDev = 0.2;
  p.CEDurationMean = -2;
  RunArrays a = model_tests::SizedArrays(0);
  RandomSource rng(77u);
  generateCE(p, rng, a);
  // E[10^N(1, 0.2)] = 10 * exp((0.2 ln 10)^2 / 2) = 11.117
  const double expectedEvents = 1000000 / 11.117;
  for (int s = Large; s <= VerySmall; ++s)
    EXPECT_NEAR(MarkedDays(a, s).size(), expectedEvents, 0.02 * expectedEvents) << "size " << s;
  EXPECT_NE(a.ContaminationDay[Large], a.ContaminationDay[Small]) << "the sizes take their own draws";
}

}  // namespace
}  // namespace torv

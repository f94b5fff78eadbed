/*
 * Tests a filled ParameterSet against the numeric limits a run needs and words a message for each
 * breach. CheckModelLimits runs the checks one after another on a shared list; a failed check does
 * not stop the later ones, so one field may be reported more than once. ValueProblem finds the
 * field's name from the address it is handed, so a check must pass a member of the set itself, not
 * a local copy.
 */
#include "inputs/run_checks.h"

#include <cmath>

#include "engine/parameter_set.h"
#include "engine/stages.h"
#include "engine/truncated_draws.h"
#include "support/number_text.h"

namespace torv {
namespace {

std::string Shown(double v) { return FormatGeneral15(v); }

void CheckLotCount(const ParameterSet& p, std::vector<Problem>& out) {
  if (p.NLots < kMinNLots || p.NLots > kMaxNLots)
    out.push_back(ValueProblem(p, &p.NLots,
                               "must be from " + std::to_string(kMinNLots) + " to " + std::to_string(kMaxNLots) +
                                   " lots (the retail sample leaves out the first " + std::to_string(kMinNLots - 1) +
                                   " lots; the calendar holds " + std::to_string(kLastCalendarDay) + " days); it is " +
                                   std::to_string(p.NLots) + "."));
}

void CheckLotMass(const ParameterSet& p, std::vector<Problem>& out) {
  // A Large mean of 0 is refused whatever its standard deviation, unlike the range test below,
  // which applies only without spread.
  if (p.LotMassMean[Large] == 0)
    out.push_back(
        ValueProblem(p, &p.LotMassMean[Large], "must not be 0: the FCS areas of all plant sizes are scaled by it."));
  for (int s = Large; s <= VerySmall; ++s) {
    const double mean = p.LotMassMean[s];
    // The range is written as a negated "inside" test so that a NaN mean, which fails both
    // comparisons, is refused as well.
    if (p.LotMassSD[s] == 0 && !(mean >= kLotMassLo && mean <= kLotMassHi))
      out.push_back(ValueProblem(p, &p.LotMassMean[s],
                                 "with a standard deviation of 0 it must lie from " + Shown(kLotMassLo) + " to " +
                                     Shown(kLotMassHi) + " lb, the range of a lot mass; it is " + Shown(mean) + "."));
  }
}

void CheckRatio(const ParameterSet& p, std::vector<Problem>& out) {
  // With no spread every draw would equal the mean, so the mean itself has to lie in the range; a
  // NaN mean is refused here too.
  if (p.RatioStdDev == 0 && !(p.RatioMean >= kRatioLo && p.RatioMean <= kRatioHi))
    out.push_back(ValueProblem(p, &p.RatioMean,
                               "with a standard deviation of 0 it must lie from " + Shown(kRatioLo) + " to " +
                                   Shown(kRatioHi) + ", the range of the LM:Lspp ratio; it is " + Shown(p.RatioMean) +
                                   "."));
}

void CheckContaminationCalendar(const ParameterSet& p, std::vector<Problem>& out) {
  // The interval is rounded to whole days, half to even. A mean of -0.30103 gives just under 0.5,
  // which rounds to 0 and is refused; -0.3 gives about 0.501, which rounds to 1 and passes.
  if (p.CEIntervalStdDev == 0 && RoundHalfEven(std::pow(10.0, p.CEIntervalMean)) == 0)
    out.push_back(ValueProblem(p, &p.CEIntervalMean,
                               "with a standard deviation of 0, 10 raised to it must round to at least 1 "
                               "day (the mean must be above -0.30103), or the calendar never advances; "
                               "it is " +
                                   Shown(p.CEIntervalMean) + "."));
}

// The text stops after "it is " because the caller appends the value and the full stop.
std::string TestsPerMonthLimit() {
  return "must be at most " + std::to_string(kMaxTestsPerMonth) + " tests a month (a month has " +
         std::to_string(kLotsPerMonth) + " lots); it is ";
}

void CheckTestsPerMonth(const ParameterSet& p, std::vector<Problem>& out) {
  for (int s = Large; s <= VerySmall; ++s) {
    if (p.NLotTests[s] > kMaxTestsPerMonth)
      out.push_back(ValueProblem(p, &p.NLotTests[s], TestsPerMonthLimit() + std::to_string(p.NLotTests[s]) + "."));
    if (p.NFCSTests[s] > kMaxTestsPerMonth)
      out.push_back(ValueProblem(p, &p.NFCSTests[s], TestsPerMonthLimit() + std::to_string(p.NFCSTests[s]) + "."));
  }
}

void CheckPackaging(const ParameterSet& p, std::vector<Problem>& out) {
  bool anyPackaging = false;
  for (int s = Large; s <= VerySmall; ++s) anyPackaging = anyPackaging || p.GIPFrac[s] > 0;
  // The efficiency minimum matters only when some plant size applies packaging; with the three
  // shares at 0, even a minimum of 1 is accepted.
  if (!anyPackaging) return;
  if (p.GIPEfficMin >= 1)
    out.push_back(ValueProblem(p, &p.GIPEfficMin,
                               "must be below 1 while packaging is applied (a Fraction of Plants "
                               "Applying above 0): an efficiency of 1 leaves no growth to take the "
                               "logarithm of; it is " +
                                   Shown(p.GIPEfficMin) + "."));
}

}  // namespace

std::vector<Problem> CheckModelLimits(const ParameterSet& p) {
  std::vector<Problem> out;
  CheckLotCount(p, out);
  CheckLotMass(p, out);
  CheckRatio(p, out);
  // The draw checks return engine refusals, which must be turned into named problems before they
  // can join this list.
  for (Problem& problem : NamedProblems(CheckTruncatedDraws(p))) out.push_back(std::move(problem));
  CheckContaminationCalendar(p, out);
  CheckTestsPerMonth(p, out);
  CheckPackaging(p, out);
  return out;
}

}  // namespace torv

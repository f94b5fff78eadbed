#include "engine/truncated_draws.h"

#include <cmath>

#include "engine/stages.h"
#include "support/number_text.h"

namespace torv {
namespace {

// The upper tail of the standard normal, Q(x) = P(Z > x), accurate far out
// in either direction.
double UpperTail(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

// "54133" below a million, "5.4E+09" above, for counts of draws.
std::string Approx(double x) {
  if (x < 1e6) return std::to_string(static_cast<long long>(std::llround(x)));
  return FormatScientificUpper(x, 1);
}

// Expected normal draws for all the values a truncated normal gives in a run.
double ExpectedDraws(const TruncatedDraw& d) {
  if (d.Values <= 0) return 0;
  const double p = AcceptanceProbability(d.Mean, d.SD, d.Lo, d.Hi);
  return p > 0 ? d.Values / p : HUGE_VAL;
}

// Whether the spread rather than the mean keeps the draws out of range: it
// does when it is not finite, when the mean already lies within the range, or
// when even a mean on the nearer bound would leave more than `affordable`
// draws per value.
bool SpreadAtFault(const TruncatedDraw& d, double affordable) {
  if (!std::isfinite(d.SD)) return true;
  if (!std::isfinite(d.Mean)) return false;
  if (d.Mean >= d.Lo && d.Mean <= d.Hi) return true;
  const double nearer = d.Mean < d.Lo ? d.Lo : d.Hi;
  const double best = AcceptanceProbability(nearer, d.SD, d.Lo, d.Hi);
  return !(best > 0 && 1 / best <= affordable);
}

// "only about 1 normal draw in 54133" or "no normal draw".
std::string Share(const TruncatedDraw& d) {
  const double p = AcceptanceProbability(d.Mean, d.SD, d.Lo, d.Hi);
  if (!(p > 0)) return "no normal draw";
  return "only about 1 normal draw in " + Approx(1 / p);
}

// Why the draws miss, told of the field to change, and what to do about it.
std::string Why(const TruncatedDraw& d, bool spread) {
  if (spread)
    return "is so wide that " + Share(d) + " falls within " + d.Range + " (with a mean of " + FormatGeneral15(d.Mean) +
           ")";
  return "lies so far outside " + d.Range + ", for a standard deviation of " + FormatGeneral15(d.SD) + ", that " +
         Share(d) + " falls within it";
}

std::string Advice(const TruncatedDraw& d, bool spread) {
  if (spread) return "Narrow it; it is " + FormatGeneral15(d.SD) + ".";
  return "Bring it within the range or closer to it; it is " + FormatGeneral15(d.Mean) + ".";
}

}  // namespace

double AcceptanceProbability(double mean, double sd, double lo, double hi) {
  if (std::isnan(mean) || std::isnan(sd) || !(lo <= hi)) return 0;
  sd = std::fabs(sd);
  if (sd == 0) return mean >= lo && mean <= hi ? 1 : 0;
  // An infinite spread or mean puts every draw at an infinity or NaN.
  if (std::isinf(sd) || std::isinf(mean)) return 0;
  const double a = (lo - mean) / sd, b = (hi - mean) / sd;
  // Both bounds on one side of the mean: the difference of two upper tails
  // keeps its precision however far out they lie.
  if (a >= 0) return UpperTail(a) - UpperTail(b);
  if (b <= 0) return UpperTail(-b) - UpperTail(-a);
  return 1 - UpperTail(-a) - UpperTail(b);
}

TruncatedDraw LotMassDraw(const ParameterSet& p, int size) {
  return {FieldOf(p, &p.LotMassMean[size]),
          FieldOf(p, &p.LotMassSD[size]),
          p.LotMassMean[size],
          p.LotMassSD[size],
          kLotMassLo,
          kLotMassHi,
          FormatGeneral15(kLotMassLo) + " to " + FormatGeneral15(kLotMassHi) + " lb, the range of a lot mass",
          static_cast<double>(p.NLots)};
}

TruncatedDraw RatioDraw(const ParameterSet& p) {
  return {FieldOf(p, &p.RatioMean),
          FieldOf(p, &p.RatioStdDev),
          p.RatioMean,
          p.RatioStdDev,
          kRatioLo,
          kRatioHi,
          FormatGeneral15(kRatioLo) + " to " + FormatGeneral15(kRatioHi) + ", the range of the LM:Lspp ratio",
          static_cast<double>(kPlantSizes) * p.NLots};
}

std::vector<Refusal> CheckTruncatedDraws(const ParameterSet& p) {
  std::vector<TruncatedDraw> draws;
  for (int s = Large; s <= VerySmall; ++s) draws.push_back(LotMassDraw(p, s));
  draws.push_back(RatioDraw(p));
  double total = 0;
  for (const TruncatedDraw& d : draws)
    if (d.SD != 0) total += ExpectedDraws(d);
  std::vector<Refusal> out;
  if (!(total > kTruncatedDrawBudget)) return out;

  // Each draw that takes more than an even share of the budget is named;
  // with the total above the budget, at least one does.
  const double share = kTruncatedDrawBudget / static_cast<double>(draws.size());
  for (const TruncatedDraw& d : draws) {
    const double expected = d.SD != 0 ? ExpectedDraws(d) : 0;
    if (!(expected > share)) continue;
    const bool spread = SpreadAtFault(d, share / d.Values);
    std::string cost;
    if (std::isinf(expected)) {
      cost = "so the run could never finish";
    } else {
      cost = "its " + Approx(d.Values) + " values would take about " + Approx(expected) + " normal draws";
      if (!(expected > kTruncatedDrawBudget))
        cost += ", and all the run's truncated normals together about " + Approx(total);
      cost += ", more than the " + Approx(kTruncatedDrawBudget) + " a run may take";
    }
    out.push_back({spread ? d.SDField : d.MeanField, Why(d, spread) + "; " + cost + ". " + Advice(d, spread)});
  }
  return out;
}

Refusal RedrawLimitRefusal(const TruncatedDraw& d, long draws) {
  // A value that needs more than a tenth of the limit on average often runs out.
  const bool spread = SpreadAtFault(d, static_cast<double>(draws) / 10);
  return {spread ? d.SDField : d.MeanField,
          Why(d, spread) + ": a lot found none after " + std::to_string(draws) + " draws. " + Advice(d, spread)};
}

}  // namespace torv

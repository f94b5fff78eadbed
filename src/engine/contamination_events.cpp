#include "engine/refusal.h"
#include "engine/stages.h"
#include "support/number_text.h"

namespace torv {

void GenerateCEOfPlant(const ParameterSet& p, RandomSource& rng, RunArrays& a, int s) {
  const int64_t horizon = p.NLots / 2;
  std::vector<Flag>& marked = a.ContaminationDay[s];
  int64_t d = 1;
  int64_t furthestMarked = 0;  // days up to here that an event reached are already set
  int64_t gapDraws = 0;
  const int64_t maxGapDraws = MaxContaminationGapDraws(horizon);
  while (d <= horizon) {
    if (++gapDraws > maxGapDraws) {
      throw RunRefused({{FieldOf(p, &p.CEIntervalMean),
                         "the time between contamination events rounds to 0 days so often that the calendar of the " +
                             std::string(PlantSizeName(s)) + " plant cannot advance over its " +
                             std::to_string(horizon) + " days; raise the mean or \"",
                         FieldOf(p, &p.CEIntervalStdDev), "\"."}});
    }
    // Event k draws its gap and duration from its own entity, gapDraws being k.
    rng.Enter(DrawStream::ContaminationEvents, PlantEntity(s, static_cast<uint64_t>(gapDraws)));
    d += rng.Log10NormalDays(p.CEIntervalMean, p.CEIntervalStdDev);
    if (d > horizon) break;
    marked[d] = 1;
    const int64_t extra = rng.Log10NormalDays(p.CEDurationMean, p.CEDurationStdDev);
    // Days past the calendar's end are clipped; days an earlier event of this
    // plant already covered need no second mark.
    const int64_t last = std::min<int64_t>(d + extra, kLastCalendarDay);
    for (int64_t day = std::max(d + 1, furthestMarked + 1); day <= last; ++day) marked[day] = 1;
    furthestMarked = std::max(furthestMarked, last);
  }
}

void generateCE(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  for (int s = Large; s <= VerySmall; ++s) GenerateCEOfPlant(p, rng, a, s);
}

}  // namespace torv

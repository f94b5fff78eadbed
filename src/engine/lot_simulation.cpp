#include <limits>

#include "engine/refusal.h"
#include "engine/stages.h"
#include "engine/truncated_draws.h"
#include "support/number_text.h"

namespace torv {
namespace {

// A truncated normal that ran out of redraws stops the run, naming the field to change.
double DrawLotMass(const ParameterSet& p, RandomSource& rng, int s) {
  try {
    return rng.TruncatedNormalDeviate(p.LotMassMean[s], p.LotMassSD[s], kLotMassLo, kLotMassHi);
  } catch (const DrawLimitExceeded&) {
    throw RunRefused({RedrawLimitRefusal(LotMassDraw(p, s), kTruncatedNormalMaxDraws)});
  }
}

double DrawRatio(const ParameterSet& p, RandomSource& rng) {
  try {
    return rng.TruncatedNormalDeviate(p.RatioMean, p.RatioStdDev, kRatioLo, kRatioHi);
  } catch (const DrawLimitExceeded&) {
    throw RunRefused({RedrawLimitRefusal(RatioDraw(p), kTruncatedNormalMaxDraws)});
  }
}

// The lot's own draws (mass, sampled mass, transfer, ratio), in this order
// whether the loop makes them or they are made ahead.
void DrawLotOwnValues(const ParameterSet& p, RandomSource& rng, int s, uint64_t lot, PlantLots& L, int32_t j) {
  rng.Enter(DrawStream::LotOwnDraws, lot);
  L.LotMass[j] = DrawLotMass(p, rng, s);
  L.LotMassSampled[j] = rng.UniformDeviate(p.RTESampledMin, p.RTESampledMax);
  L.TC[j] = Min(std::pow(10.0, rng.NormalDeviate(p.TCMean, p.TCStdDev)), 1);
  L.Ratio[j] = DrawRatio(p, rng);
}

}  // namespace

// Keyed: a lot's draws that do not hang on the surface it meets, made ahead of
// the lot loop (which must go in order) for lots first..last. Each entity
// starts its draws afresh, so they are the numbers the loop would draw.
void DrawLotsAhead(const ParameterSet& p, RandomSource& rng, int s, RunArrays& a, int32_t first, int32_t last) {
  PlantLots& L = a.Lots[s];
  const std::vector<Flag>& contaminationDay = a.ContaminationDay[s];
  for (int32_t j = first; j <= last; ++j) {
    const int32_t d = ProductionDay(j);
    const uint64_t lot = PlantEntity(s, static_cast<uint64_t>(j));
    rng.Enter(DrawStream::FCSSwab, lot);
    L.FCSSwabArea[j] = rng.UniformDeviate(p.FCSSwabMin, p.FCSSwabMax);
    if (contaminationDay[d]) {
      rng.Enter(DrawStream::ContaminationAdded, lot);
      L.CEAdded[j] = std::pow(10.0, rng.NormalDeviate(p.CEAddMean, p.CEAddStdDev));
    }
    // The area a clean surface would take; the loop keeps it only then.
    rng.Enter(DrawStream::FCSArea, lot);
    L.FCSArea[j] = rng.UniformScaledByLotMass(s, p.FCSAreaLargeMin, p.FCSAreaLargeMax, p.LotMassMean);
    L.Day[j] = d;
    DrawLotOwnValues(p, rng, s, lot, L, j);
  }
}

namespace {

// The lots of one plant in order. With `drawnAhead` the draws DrawLotsAhead
// makes are already in the arrays and only those that hang on the surface
// (the FCS test) are drawn here.
void SimulatePlant(const ParameterSet& p, RandomSource& rng, int s, RunArrays& a, bool drawnAhead) {
  PlantLots& L = a.Lots[s];
  const std::vector<Flag>& contaminationDay = a.ContaminationDay[s];
  const int32_t nLots = p.NLots;
  int32_t fcsPositiveCount = 0;
  L.FCSLsspAtEndLot[0] = 0;
  int32_t previousDay = 0;

  for (int32_t j = 1; j <= nLots; ++j) {
    const int32_t d = ProductionDay(j);
    const bool firstLotOfDay = d != previousDay;
    previousDay = d;
    // Keyed: each source of the lot's draws has its own stream, so a draw one
    // lot makes or skips moves no other draw.
    const uint64_t lot = PlantEntity(s, static_cast<uint64_t>(j));

    if (!drawnAhead) {
      rng.Enter(DrawStream::FCSSwab, lot);
      L.FCSSwabArea[j] = rng.UniformDeviate(p.FCSSwabMin, p.FCSSwabMax);
    }

    if (contaminationDay[d]) {
      if (!drawnAhead) {
        rng.Enter(DrawStream::ContaminationAdded, lot);
        L.CEAdded[j] = std::pow(10.0, rng.NormalDeviate(p.CEAddMean, p.CEAddStdDev));
      }
      L.FCSLsspAtEndLot[j] = L.CEAdded[j] + L.FCSLsspAtEndLot[j - 1];
    } else {
      L.FCSLsspAtEndLot[j] = L.FCSLsspAtEndLot[j - 1];
    }

    if (L.FCSLsspAtEndLot[j] == 0.0) {
      if (!drawnAhead) {
        rng.Enter(DrawStream::FCSArea, lot);
        L.FCSArea[j] = rng.UniformScaledByLotMass(s, p.FCSAreaLargeMin, p.FCSAreaLargeMax, p.LotMassMean);
      }
    } else {
      L.FCSArea[j] = L.FCSArea[j - 1];
    }

    if (L.FCSSampled[j]) {
      rng.Enter(DrawStream::FCSTest, lot);
      L.FCSResult[j] = rng.DetectionTest(L.FCSLsspAtEndLot[j], L.FCSSwabArea[j], p.PDetectOneFCS);
      if (L.FCSResult[j]) {
        ++fcsPositiveCount;
        const int64_t lag = FCSReportLagLots(p.LagReportFCS);
        const bool lagWithinRun = j + lag <= nLots;
        if (p.FCSPositiveActionTestLot == 1) {
          if (p.HoldFCS[s] == 1) L.SampledByFCS[j] = 1;
          else if (lagWithinRun) L.SampledByFCS[j + lag] = 1;
        }
        if (fcsPositiveCount >= p.FCSTrigger && p.FCSPositiveActionClean == 1 && lagWithinRun) {
          L.EnhancedCleaning[j + lag] = 1;
          fcsPositiveCount = 0;
        }
      }
    }

    if (!drawnAhead) {
      L.Day[j] = d;
      DrawLotOwnValues(p, rng, s, lot, L, j);
    }

    L.Lspp[j] = (L.FCSArea[j] * L.FCSLsspAtEndLot[j]) / (L.LotMass[j] * kGramsPerPound) * L.TC[j];
    L.FCSLsspAtEndLot[j] = (1 - L.TC[j]) * L.FCSLsspAtEndLot[j];
    L.LM[j] = L.Ratio[j] * L.Lspp[j];

    double e;
    if (L.EnhancedCleaning[j]) e = p.EnhanceEff;
    else if (firstLotOfDay) e = p.WipeEff;
    else e = p.SSOPEff;
    L.FCSLsspAtEndLot[j] = (1 - e) * L.FCSLsspAtEndLot[j];
    L.FCSSanitationEffic[j] = e;

    if (L.FCSLsspAtEndLot[j] < kZeroThreshold) L.FCSLsspAtEndLot[j] = 0;
  }
}

}  // namespace

int64_t FCSReportLagLots(double lagReportFCS) {
  // Lags too long to fit any run are held at a value past every lot.
  const double days = RoundHalfEven(lagReportFCS);
  if (days > 1e15) return std::numeric_limits<int64_t>::max() / 4;
  return static_cast<int64_t>(days) * kLotsPerDay;
}

void SimulateLots(const ParameterSet& p, RandomSource& rng, RunArrays& a) {
  for (int s = Large; s <= VerySmall; ++s) {
    rng.Enter(DrawStream::FCSArea, PlantEntity(s, 0));
    a.Lots[s].FCSArea[0] = rng.UniformScaledByLotMass(s, p.FCSAreaLargeMin, p.FCSAreaLargeMax, p.LotMassMean);
  }
  for (int s = Large; s <= VerySmall; ++s) SimulatePlant(p, rng, s, a, false);
}

void SimulatePlantDrawnAhead(const ParameterSet& p, RandomSource& rng, int s, RunArrays& a) {
  rng.Enter(DrawStream::FCSArea, PlantEntity(s, 0));
  a.Lots[s].FCSArea[0] = rng.UniformScaledByLotMass(s, p.FCSAreaLargeMin, p.FCSAreaLargeMax, p.LotMassMean);
  SimulatePlant(p, rng, s, a, true);
}

}  // namespace torv

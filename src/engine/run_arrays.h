#pragma once
// The per-lot arrays of one run, struct of arrays: one contiguous vector per
// column and plant size, lots 0..NLots. Zero-filled at the start of every run.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/parameter_set.h"

namespace torv {

using Flag = uint8_t;  // logical entries: 0 false, 1 true

constexpr int kLastCalendarDay = 1000000;  // ContaminationDay holds days 0..1000000

// The lot record of one plant size, lots 0..NLots.
struct PlantLots {
  std::vector<Flag> FCSSampled, EnhancedCleaning, FCSResult, LotResult, SampledByRule, SampledByFCS;
  std::vector<int32_t> Day;
  std::vector<double> FCSSwabArea, GIPEffic, CEAdded, FCSArea, FCSSanitationEffic, FCSLsspAtEndLot, LM, LMPP, LMRetail,
      Lspp, LotMass, LotMassSampled, Ratio, TC, PPReduct;

  void Resize(int32_t nLots);
  bool operator==(const PlantLots&) const = default;
};

struct RunArrays {
  int32_t NLots = 0;
  std::array<PlantLots, 4> Lots;                      // plant sizes 1..3
  std::array<std::vector<Flag>, 4> ContaminationDay;  // plant sizes 1..3, days 0..1000000

  // The retail sample.
  std::vector<double> RetailLM;                              // entries 0..NLots
  std::vector<std::pair<int32_t, int32_t>> RetailSelection;  // entries 0..NLots: (plant size, lot)
  std::array<int32_t, 4> NLotsSelected{};
  std::array<int32_t, 4> NLotsToRetail{};
  int32_t NRetailLots = 0;
};

// Sizes every run array for nLots lots and fills it with zeros (a negative
// count gives arrays holding lot 0 only). An array keeps its memory when it is
// large enough already, so repeated runs do not allocate again.
void SizeRunArrays(int32_t nLots, RunArrays& arrays);

}  // namespace torv

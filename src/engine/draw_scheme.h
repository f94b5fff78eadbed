#pragma once
// How a run assigns random numbers to the model's draws. The sequential
// scheme takes every uniform from one ordered stream, the model as written;
// the keyed scheme gives each source of randomness its own stream, so a draw
// depends only on (seed, stream, entity, draw index) and common random numbers
// survive a change of inputs.
#include <cstdint>
#include <optional>
#include <string_view>

namespace torv {

enum class DrawScheme { Sequential, Keyed };

// "sequential", "keyed": the names the command line and every output use.
std::string_view DrawSchemeName(DrawScheme scheme);
// Exact names only; anything else is no scheme.
std::optional<DrawScheme> ParseDrawScheme(std::string_view name);

// Raised whenever the keyed assignment of streams, entities or draw indices
// changes, so that a keyed seed never silently replays differently.
constexpr uint32_t kKeyedSchemeVersion = 1;

// Every source of randomness of a run, each a stream of its own in the keyed
// scheme. The values are part of the keyed scheme: never renumber them.
enum class DrawStream : uint32_t {
  ContaminationEvents = 1,  // entity: plant size and event k (gap, then duration)
  LotTestSchedule = 2,      // entity: plant size and month (0: the systematic start)
  FCSTestSchedule = 3,      // entity: plant size and month (0: the systematic start)
  FCSSwab = 4,              // entity: plant size and lot (the swab area)
  ContaminationAdded = 5,   // entity: plant size and lot, on a contamination day
  FCSArea = 6,              // entity: plant size and lot, when the surface is clean (0: the area before lot 1)
  FCSTest = 7,              // entity: plant size and lot, when its surface is swabbed
  LotOwnDraws = 8,          // entity: plant size and lot (mass, sampled mass, transfer, ratio)
  PostProcessing = 9,       // entity: plant size and lot
  ProductTest = 10,         // entity: plant size and lot, when the lot is tested
  Packaging = 11,           // entity: plant size and lot (packaging and growth to retail)
  RetailSample = 12,        // entity: plant size (the first lot of its retail selection)
};

// The entity number of item `index` (a lot, month or event) of one plant size.
constexpr uint64_t PlantEntity(int size, uint64_t index) {
  return (static_cast<uint64_t>(size) << 48) | (index & ((uint64_t{1} << 48) - 1));
}

}  // namespace torv

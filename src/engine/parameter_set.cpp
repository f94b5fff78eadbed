/*
 * Maps plant sizes 1 to 3 to their words; a number outside that range yields an empty view.
 */
#include "engine/parameter_set.h"

#include <array>

namespace torv {

std::string_view PlantSizeName(int size) {
  static constexpr std::array<std::string_view, kPlantSizes + 1> kWords{"", "Large", "Small", "Very Small"};
  return size >= Large && size <= VerySmall ? kWords[size] : std::string_view{};
}

}  // namespace torv

#include "engine/parameter_set.h"

namespace torv {

std::string_view PlantSizeName(int size) {
  switch (size) {
    case Large:
      return "Large";
    case Small:
      return "Small";
    case VerySmall:
      return "Very Small";
    default:
      return "";
  }
}

}  // namespace torv

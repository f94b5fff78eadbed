/*
 * Looks up stored inputs by control name using find, so reading adds no entry.
 */
#include "inputs/fields.h"

namespace torv {

std::string_view Fields::TextOf(std::string_view control) const {
  auto it = Text.find(control);
  // The view borrows the map's string; a later SetText on this control may invalidate it.
  return it == Text.end() ? std::string_view{} : std::string_view{it->second};
}

int Fields::CheckOf(std::string_view control) const {
  auto it = Check.find(control);
  return it == Check.end() ? 0 : it->second;
}

bool Fields::OptionOf(std::string_view control) const {
  auto it = Option.find(control);
  return it != Option.end() && it->second;
}

}  // namespace torv

/*
 * Converts a draw scheme to its name and back; an unknown, empty or differently capitalised name
 * yields no scheme.
 */
#include "engine/draw_scheme.h"

namespace torv {

std::string_view DrawSchemeName(DrawScheme scheme) { return scheme == DrawScheme::Keyed ? "keyed" : "sequential"; }

std::optional<DrawScheme> ParseDrawScheme(std::string_view name) {
  if (name == "sequential") return DrawScheme::Sequential;
  if (name == "keyed") return DrawScheme::Keyed;
  return std::nullopt;
}

}  // namespace torv

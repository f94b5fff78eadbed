/*
 * Shortens quoted text; a cut excerpt is three characters over `length`.
 */
#include "support/message_text.h"

namespace torv {

std::string Excerpt(std::string_view text, size_t length) {
  if (text.size() <= length) return std::string(text);
  return std::string(text.substr(0, length)) + "...";
}

}  // namespace torv

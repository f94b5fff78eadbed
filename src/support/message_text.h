#pragma once
// Text that a file or the user supplied, as a message quotes it: a message
// stays a few lines long whatever the text holds.
#include <cstddef>
#include <string>
#include <string_view>

namespace torv {

inline constexpr size_t kExcerptLength = 40;
// Paths the program resolved itself are quoted longer, to stay recognisable.
inline constexpr size_t kPathExcerptLength = 200;

// The text itself when it has at most `length` characters, otherwise its
// first `length` characters followed by "...".
std::string Excerpt(std::string_view text, size_t length = kExcerptLength);

}  // namespace torv

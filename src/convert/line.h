// The line being converted. It holds a line of the structured file (255
// characters at most) and its end code, and then what the translation makes
// of it, in place. The storage holds the worst case: each of the 255
// characters becoming the longest code the translation writes for one
// character (the 5.0 tab code), and the end code. No other character comes
// to more: an underline marker with the partner code put in front of it is
// two 3-byte codes, an 8-bit character a 4-byte code.
#pragma once

#include <algorithm>

#include "textutil/counted_string.h"
#include "wpout/wp_codes.h"

namespace talvo {

inline constexpr std::size_t kMaxLineChars = 255;
inline constexpr std::size_t kLongestCharacterCode =
    std::max({wp::Wp50TabTemplate.size(), 2 * wp::Wp50UnderlineOn.size(),
              wp::Wp50SectionSign.size(), wp::Wp50BoldOn.size(), wp::Wp50SuperscriptOn.size()});
inline constexpr std::size_t kLineStorage = kMaxLineChars * kLongestCharacterCode + 1;
using LineText = CountedString<kLineStorage>;

}  // namespace talvo

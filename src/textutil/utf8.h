// UTF-8: the bytes of a Unicode character.
#pragma once

#include <cstddef>

namespace talvo {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Writes the UTF-8 form of c into out (room for 4 bytes); returns its length.
// A surrogate or a value past U+10FFFF is written as U+FFFD.
std::size_t EncodeUtf8(char32_t c, unsigned char* out);

}  // namespace talvo

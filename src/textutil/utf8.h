// UTF-8: the bytes of a Unicode character, and UTF-8 as a structured file
// may hold it: a well-formed sequence of two to four bytes is one
// character; any other byte stands for itself.
#pragma once

#include <cstddef>

#include "textutil/counted_string.h"

namespace talvo {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Writes the UTF-8 form of c into out (room for 4 bytes); returns its length.
// A surrogate or a value past U+10FFFF is written as U+FFFD.
std::size_t EncodeUtf8(char32_t c, unsigned char* out);

// The bytes that may begin a sequence of two bytes or more.
inline constexpr unsigned char kFirstUtf8Lead = 0xC2;
inline constexpr unsigned char kLastUtf8Lead = 0xF4;

// The length of the well-formed sequence of two to four bytes that begins
// at text[at], with its character in c; 0 when none begins there (an
// overlong form, a surrogate, a character past U+10FFFF, a missing or
// stray continuation byte).
std::size_t Utf8Sequence(Bytes text, std::size_t at, char32_t& c);

}  // namespace talvo

// The characters of the page: what a 5.0 extended character (set and
// character number, as the C0 code carries them) is in Unicode, and the
// UTF-8 bytes of a Unicode character.
#pragma once

#include <cstddef>

namespace talvo::html {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The Unicode character of a 5.0 extended character, as libwpd shows it;
// U+FFFD for one that it shows as none.
char32_t UnicodeOfWp50Character(unsigned char set, unsigned char character);

// Writes the UTF-8 form of c into out (room for 4 bytes); returns its length.
std::size_t EncodeUtf8(char32_t c, unsigned char* out);

}  // namespace talvo::html

// The characters of the documents: what a character of the structured file
// (a byte of code page 437 or 850, or a Unicode character read as UTF-8) is
// as a WordPerfect character of each version. The tables come from what
// libwpd shows for each WordPerfect character (wpout/wp_characters.h); what
// a 5.0 character means is in wpout/wp50_characters.h.
#pragma once

#include <cstddef>

namespace talvo::wp {

// What the bytes 80h-FFh mean in code page 437 and in code page 850.
char32_t Cp437Unicode(unsigned char byte);
char32_t Cp850Unicode(unsigned char byte);

// Puts the code of character c into out (room for 4 bytes) as 5.0 or 4.2
// writes it: a 5.0 character C0 c s C0, a 4.2 IBM character E1 xx E1, or
// the hard-space or soft-hyphen code of both versions; its length, 0 when
// the version has no such character.
std::size_t Wp50CharacterCode(char32_t c, unsigned char* out);
std::size_t Wp42CharacterCode(char32_t c, unsigned char* out);

}  // namespace talvo::wp

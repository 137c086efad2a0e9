// The characters of the 5.0 stream: what a 5.0 extended character (set and
// character number, as the C0 code carries them) is in Unicode.
#pragma once

#include "textutil/utf8.h"

namespace talvo::wp {

// The Unicode character of a 5.0 extended character, as libwpd shows it
// (wpout/wp_characters.h); U+FFFD for one that it shows as none.
char32_t UnicodeOfWp50Character(unsigned char set, unsigned char character);

}  // namespace talvo::wp

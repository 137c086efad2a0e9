// Keys that a terminal sends as escape sequences (cursor, editing and
// function keys), turned into the code byte that follows the 0 of a key that
// gives no character. The codes are the PC keyboard's scan codes, so the
// system sees the keys as it would on a PC console.
#pragma once

#include "textutil/counted_string.h"

namespace talvo::platform {

inline constexpr unsigned char kUnknownKeyCode = 0xFF;

// Whether byte ends an escape sequence that began with ESC and then intro
// ('[' or 'O'); the bytes in between are parameters.
bool EndsEscapeSequence(unsigned char intro, unsigned char byte);

// The code of a whole sequence after its ESC (as "[A", "OP", "[15~");
// kUnknownKeyCode for a sequence of no known key.
unsigned char KeyCodeOfEscapeSequence(Bytes sequence);

}  // namespace talvo::platform

// The standard integer conversion of the system: leading blanks skipped, an
// optional + or -, then decimal digits, or "$" and hexadecimal digits.
// Anything else, nothing at all, or a value outside 32 bits fails. And the
// other way: a number in decimal, as messages show it.
#pragma once

#include <cstdint>

#include "textutil/counted_string.h"

namespace talvo {

bool ParseInteger(Bytes text, std::int32_t& value);
// n in decimal digits, with no sign, blanks or leading zeros.
CountedString<10> DecimalText(std::uint32_t n);

}  // namespace talvo

// Footnotes: "@**" and one character open one, a backslash closes it. The
// step runs on the reader's line in reserve, writes the footnote codes,
// switches CurrentContext and cuts the line at each delimiter.
#pragma once

#include <cstdint>
#include <string_view>

#include "textutil/counted_string.h"
#include "textutil/stop.h"
#include "wpout/role_codes.h"

namespace talvo {

inline constexpr std::string_view FootnoteStartTag = "@**";
inline constexpr unsigned char FootnoteEndChar = '\\';

// Acts on the delimiters of pendingLine, with the codes of the version
// being written; what was cut off, from the delimiter on, goes to remainder
// (empty when nothing was cut). A missing delimiter is reported (at
// lineNumber, the line in reserve) and handed back as a fatal stop.
Stop HandleFootnoteDelimiters(const wp::RoleCodes& codes, Str255& pendingLine, Str255& remainder,
                              std::int32_t lineNumber);
// A fatal stop, reported, when the open footnote has grown past what its
// length field can hold; the reader asks before each line, when
// FootnoteLengthFits, the quick test, says no.
Stop CheckFootnoteLength(const wp::RoleCodes& codes, std::int32_t lineNumber);
bool FootnoteLengthFits(const wp::RoleCodes& codes);

}  // namespace talvo

// Footnotes: "@**" and one character open one, a backslash closes it. The
// step runs on the reader's line in reserve, writes the footnote codes,
// switches the settings' CurrentContext and cuts the line at each delimiter.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/conversion_settings.h"
#include "textutil/counted_string.h"
#include "textutil/stop.h"
#include "wpout/document.h"

namespace talvo {

inline constexpr std::string_view FootnoteStartTag = "@**";
inline constexpr unsigned char FootnoteEndChar = '\\';

// Acts on the delimiters of pendingLine; what was cut off, from the
// delimiter on, goes to remainder (empty when nothing was cut). A missing
// delimiter is reported (at lineNumber, the line in reserve) and handed back
// as a fatal stop.
Stop HandleFootnoteDelimiters(Document& doc, ConversionSettings& s, Str255& pendingLine,
                              Str255& remainder, std::int32_t lineNumber);
// A fatal stop, reported, when the open 5.0 footnote has grown past what
// its length field can hold; the reader asks before each line, when
// FootnoteLengthFits, the quick test, says no.
Stop CheckFootnoteLength(Document& doc, const ConversionSettings& s, std::int32_t lineNumber);
bool FootnoteLengthFits(Document& doc, const ConversionSettings& s);

}  // namespace talvo

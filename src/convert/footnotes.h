// Footnotes: "@**" and one character open one, a backslash closes it. The
// step runs on the reader's line in reserve, says which footnote code is
// due in front of it, switches the reader's context and cuts the
// line at each delimiter; the driver writes the codes.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/conversion_settings.h"
#include "textutil/counted_string.h"
#include "textutil/stop.h"

namespace talvo {

struct Document;

// The footnote code due in front of a line's text: a footnote starts there,
// or one ends there whose end is a code of its own.
enum class FootnoteCode : std::uint8_t { kNone, kStart, kEnd };

inline constexpr std::string_view FootnoteStartTag = "@**";
inline constexpr unsigned char FootnoteEndChar = '\\';

// Acts on the delimiters of pendingLine; what was cut off, from the
// delimiter on, goes to remainder (empty when nothing was cut), and code
// says which footnote code is due in front of what is left. A footnote's
// end character gives way to endByte, which stands for the end code in the
// text, or, when endByte is 0, is taken out, the end being a code of its
// own. A missing delimiter is reported (at lineNumber, the line in reserve)
// and handed back as a fatal stop.
// context: MainText or Footnote, switched at each delimiter.
Stop HandleFootnoteDelimiters(Context& context, unsigned char endByte, Str255& pendingLine,
                              Str255& remainder, std::int32_t lineNumber, FootnoteCode& code);
// A fatal stop, reported, when the open 5.0 footnote has grown past what
// its length field can hold; the driver asks before each line, when
// FootnoteLengthFits, the quick test, says no.
Stop CheckFootnoteLength(Document& doc, Context context, std::int32_t lineNumber);
bool FootnoteLengthFits(Document& doc, Context context);

}  // namespace talvo

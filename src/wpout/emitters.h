// The emitters of the codes whose form differs by version: spacing, tabs,
// indents and their end, the paragraph number, the centre code. Each
// appends to the document's buffer the form of the version being written.
// A 5.0 tab or indent carries where it moves to, as WordPerfect 5.0 lays
// out the document (its default margins and tab stops), followed from the
// start of the line through the codes written in front of its text.
#pragma once

#include <cstdint>

#include "textutil/ascii.h"
#include "textutil/counted_string.h"
#include "textutil/text_utils.h"
#include "wpout/document.h"

namespace talvo {

void EmitSpacing(Document& doc, std::int16_t n);
// The codes that follow begin a line: they stand at the left margin.
void StartLineCodes(Document& doc);
// n tabs (none for 0 or less): tab characters in 4.2, tab codes in 5.0,
// each to the next tab stop.
void EmitTabs(Document& doc, std::int16_t n);
// Whether a tab is a character of the text (4.2) rather than a code (5.0).
inline bool TabsAreText(const Document& doc) {
  return !doc.Wp50();
}
// An indent, on the left or on both sides, to the next tab stop, which
// becomes the line's left margin; and the code that ends the indents of a
// paragraph.
void EmitIndent(Document& doc, bool leftAndRight);
void EmitEndOfIndent(Document& doc);
// A heading's paragraph number with the given level byte, and the indent
// after it: the number stands where the line has come to, the indent takes
// the text to the next tab stop.
void EmitParagraphNumber(Document& doc, unsigned char levelByte);
void EmitCentre(Document& doc);

}  // namespace talvo

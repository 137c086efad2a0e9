// The emitters of the codes whose form differs by version: spacing, tabs,
// the paragraph number, the centre code. Each appends to the document's
// buffer the form of the version being written.
#pragma once

#include <cstdint>

#include "textutil/ascii.h"
#include "textutil/counted_string.h"
#include "textutil/text_utils.h"
#include "wpout/document.h"

namespace talvo {

void EmitSpacing(Document& doc, std::int16_t n);
// n tabs (none for 0 or less): tab characters in 4.2, tab codes in 5.0.
void EmitTabs(Document& doc, std::int16_t n);
// Whether a tab is a character of the text (4.2) rather than a code (5.0).
inline bool TabsAreText(const Document& doc) {
  return !doc.Wp50;
}
// Tabs in front of a line's text: in 4.2 characters of the line itself (put
// in front of it, the line cut to maxLength), in 5.0 codes.
template <std::size_t N>
void PutLeadingTabs(Document& doc, CountedString<N>& line, std::int16_t n, std::size_t maxLength) {
  if (!TabsAreText(doc)) {
    EmitTabs(doc, n);
    return;
  }
  line.Insert(1, RepeatChar(n, kTab));
  if (line.size() > maxLength) line.SetLength(maxLength);
}
// A heading's paragraph number with the given level byte, and the indent
// after it.
void EmitParagraphNumber(Document& doc, unsigned char levelByte);
void EmitCentre(Document& doc);

}  // namespace talvo

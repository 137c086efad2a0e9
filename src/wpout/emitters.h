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
  return !doc.Wp50();
}
// A heading's paragraph number with the given level byte, and the indent
// after it.
void EmitParagraphNumber(Document& doc, unsigned char levelByte);
void EmitCentre(Document& doc);

}  // namespace talvo

// The output buffer through which the whole document body passes, and the
// emitters of the codes whose form differs by version: spacing, tabs, the
// paragraph number, the centre code. Bytes reach the
// output document in the order appended, in large blocks, at the flush
// points the reader chooses; an open 5.0 footnote is never written out.
// The area is a fixed megabyte: only an append that would pass it writes
// early, and then only the bytes in front of an open footnote. A failed or
// short write is a run-time error; the bytes that did reach the file leave
// the buffer first, so a later write adds only what is missing.
#pragma once

#include <cstdint>

#include "textutil/ascii.h"
#include "textutil/counted_string.h"
#include "textutil/text_utils.h"

namespace talvo {

struct OutputBufferState {
  // Position at which the next appended byte goes; the pending bytes are
  // positions 1 to FillPosition - 1.
  std::int32_t FillPosition = 1;
  // Position of the first byte of an open 5.0 footnote's start code, 0 when
  // none is open; nothing from there on is written out until it closes.
  std::int32_t HeldFrom = 0;
};

inline OutputBufferState gOutput;

inline constexpr std::int32_t kFlushThreshold = 1 << 16;

void AppendText(Bytes text);
void AppendBytes(const unsigned char* bytes, std::int32_t count);
// Room for up to most bytes at the end of the pending bytes, for a caller
// that writes them in place; AppendUsed then says how many it wrote.
unsigned char* AppendSpace(std::int32_t most);
void AppendUsed(std::int32_t count);
// Writes all pending bytes when 65,536 or more are pending.
void FlushIfFull();
// Writes all pending bytes.
void FlushAll();
// Stores value's low byte at position p and its high byte at p + 1.
void PatchWord(std::int32_t p, std::uint16_t value);
// The byte at position p (1-based), for tests and back-patching.
unsigned char PendingByte(std::int32_t p);

// The codes of a role, in the version being written.
void EmitSpacing(std::int16_t n);
// n tabs (none for 0 or less): tab characters in 4.2, tab codes in 5.0.
void EmitTabs(std::int16_t n);
// Whether a tab is a character of the text (4.2) rather than a code (5.0).
bool TabsAreText();
// Tabs in front of a line's text: in 4.2 characters of the line itself (put
// in front of it, the line cut to maxLength), in 5.0 codes.
template <std::size_t N>
void PutLeadingTabs(CountedString<N>& line, std::int16_t n, std::size_t maxLength) {
  if (!TabsAreText()) {
    EmitTabs(n);
    return;
  }
  line.Insert(1, RepeatChar(n, kTab));
  if (line.size() > maxLength) line.SetLength(maxLength);
}
// A heading's paragraph number with the given level byte, and the indent
// after it.
void EmitParagraphNumber(unsigned char levelByte);
void EmitCentre();

}  // namespace talvo

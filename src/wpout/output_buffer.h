// The output buffer through which the whole document body passes, and the
// emitters of spacing, 5.0 tabs and the 5.0 centre code. Bytes reach the
// output document in the order appended, in large blocks, at the flush
// points the reader chooses; an open 5.0 footnote is never written out.
// The area is a fixed megabyte: only an append that would pass it writes
// early, and then only the bytes in front of an open footnote. A failed or
// short write is a run-time error; the bytes that did reach the file leave
// the buffer first, so a later write adds only what is missing.
#pragma once

#include <cstdint>

#include "textutil/counted_string.h"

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

void EmitSpacing(std::int16_t n);
void EmitTabs(std::int16_t n);
void EmitCentre();

}  // namespace talvo

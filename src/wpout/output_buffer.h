// The output buffer through which the whole document body passes. Bytes
// reach the buffer's target in the order appended, in large blocks, at the
// flush points the reader chooses; an open 5.0 footnote is never written
// out. The area is a fixed megabyte, allocated once: only an append that
// would pass it writes early, and then only the bytes in front of an open
// footnote. A failed or short write is a run-time error; the bytes that did
// reach the target leave the buffer first, so a later write adds only what
// is missing.
#pragma once

#include <cstdint>
#include <memory>

#include "textutil/counted_string.h"
#include "wpout/document_sink.h"

namespace talvo {

inline constexpr std::int32_t kFlushThreshold = 1 << 16;

class OutputBuffer {
 public:
  OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Where the bytes go when they are written out; set before the first.
  void SetTarget(DocumentSink* target) { target_ = target; }

  void AppendText(Bytes text);
  void AppendBytes(const unsigned char* bytes, std::int32_t count);
  // Room for up to most bytes at the end of the pending bytes, for a caller
  // that writes them in place; AppendUsed then says how many it wrote.
  unsigned char* AppendSpace(std::int32_t most) {
    if (most > 0 && Pending() + most > kAreaBytes) MakeRoom(most);
    return area_.get() + Pending();
  }
  void AppendUsed(std::int32_t count) {
    if (count > 0) fill_ += count;
  }
  // Writes all pending bytes when 65,536 or more are pending.
  void FlushIfFull() {
    if (fill_ > kFlushThreshold) FlushAll();
  }
  // Writes all pending bytes.
  void FlushAll();

  // Position at which the next appended byte goes; the pending bytes are
  // positions 1 to FillPosition() - 1.
  std::int32_t FillPosition() const { return fill_; }
  // Holds everything from position p on (an open 5.0 footnote's start code)
  // until Release; HeldFrom() follows it as bytes in front of it are
  // written out, 0 when nothing is held.
  void HoldFrom(std::int32_t p) { held_ = p; }
  void Release() { held_ = 0; }
  std::int32_t HeldFrom() const { return held_; }
  // Stores value's low byte at position p and its high byte at p + 1.
  void PatchWord(std::int32_t p, std::uint16_t value);
  // The bytes not yet written out, in order.
  Bytes PendingBytes() const { return Bytes(area_.get(), static_cast<std::size_t>(Pending())); }

 private:
  // The buffer is let out at paragraph ends once kFlushThreshold bytes wait;
  // the area behind that takes the rest of a paragraph or an open 5.0
  // footnote whole, rather than writing early.
  static constexpr std::int32_t kAreaBytes = 1 << 20;

  std::int32_t Pending() const { return fill_ - 1; }
  void WriteFront(std::int32_t count);
  void MakeRoom(std::int32_t count);

  std::unique_ptr<unsigned char[]> area_;
  std::int32_t fill_ = 1;
  // Position of the first byte of an open 5.0 footnote's start code, 0 when
  // none is open; nothing from there on is written out until it closes.
  std::int32_t held_ = 0;
  DocumentSink* target_ = nullptr;
};

}  // namespace talvo

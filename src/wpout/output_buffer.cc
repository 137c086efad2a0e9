#include "wpout/output_buffer.h"

#include <cstring>

#include "platform/platform.h"

namespace talvo {

// The area is allocated once and left uninitialised, so memory stays bounded
// and only the part used is touched.
OutputBuffer::OutputBuffer() : area_(new unsigned char[kAreaBytes]) {}

// Writes the first count pending bytes in one block and moves the rest to
// the front. On a failed or short write, the bytes that did reach the target
// leave the buffer first, so a later write adds only what is missing.
void OutputBuffer::WriteFront(std::int32_t count) {
  if (count <= 0) return;
  std::size_t written = 0;
  int err = target_->Take(area_.get(), static_cast<std::size_t>(count), written);
  if (written > static_cast<std::size_t>(count)) written = static_cast<std::size_t>(count);
  auto done = static_cast<std::int32_t>(written);
  std::memmove(area_.get(), area_.get() + done, static_cast<std::size_t>(Pending() - done));
  fill_ -= done;
  if (held_ > 0) held_ -= done;
  if (err != 0) platform::Get().RunTimeError(err);
  if (done < count) platform::Get().RunTimeError(platform::dos::kShortWrite);
}

// Makes room for count more bytes. Only when the whole area would be passed
// is anything written early, and never an open 5.0 footnote.
void OutputBuffer::MakeRoom(std::int32_t count) {
  if (Pending() + count <= kAreaBytes) return;
  WriteFront(held_ > 0 ? held_ - 1 : Pending());
  // Still no room: an open footnote of close to a megabyte, which the
  // footnote length check stops long before.
  if (Pending() + count > kAreaBytes) platform::Get().RunTimeError(platform::dos::kHeapOverflow);
}

void OutputBuffer::AppendBytes(const unsigned char* bytes, std::int32_t count) {
  if (count <= 0) return;
  MakeRoom(count);
  std::memcpy(area_.get() + Pending(), bytes, static_cast<std::size_t>(count));
  fill_ += count;
}

void OutputBuffer::AppendText(Bytes text) {
  AppendBytes(text.data(), static_cast<std::int32_t>(text.size()));
}

void OutputBuffer::FlushAll() {
  WriteFront(Pending());
}

void OutputBuffer::PatchWord(std::int32_t p, std::uint16_t value) {
  // A position no longer pending has nothing to patch; ignore it rather
  // than write outside the pending bytes.
  if (p < 1 || p + 1 > Pending()) return;
  area_[static_cast<std::size_t>(p - 1)] = static_cast<unsigned char>(value & 0xFF);
  area_[static_cast<std::size_t>(p)] = static_cast<unsigned char>(value >> 8);
}

}  // namespace talvo

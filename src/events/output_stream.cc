#include "events/output_stream.h"

#include <cstring>

namespace talvo::events {

void OutputStream::Put(Bytes bytes) {
  const unsigned char* p = bytes.data();
  std::size_t count = bytes.size();
  taken_ += count;
  while (count > 0) {
    if (used_ == kBufferBytes) Flush();
    std::size_t n = count < kBufferBytes - used_ ? count : kBufferBytes - used_;
    std::memcpy(buffer_ + used_, p, n);
    used_ += n;
    p += n;
    count -= n;
  }
}

void OutputStream::Flush() {
  std::size_t count = used_;
  used_ = 0;
  if (count == 0 || error_ != 0) return;
  std::size_t written = 0;
  int err = platform::Get().Write(file_, buffer_, count, written);
  if (err == 0 && written < count) err = platform::dos::kShortWrite;
  SetError(err);
}

}  // namespace talvo::events

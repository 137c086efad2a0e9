#include "htmlout/html_stream.h"

#include <cstring>

namespace talvo::html {

void HtmlStream::Open(platform::FileHandle file) {
  file_ = file;
  used_ = 0;
  error_ = 0;
}

void HtmlStream::PutAcross(const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    if (used_ == kBufferBytes) Flush();
    std::size_t n = count < kBufferBytes - used_ ? count : kBufferBytes - used_;
    std::memcpy(buffer_ + used_, bytes, n);
    used_ += n;
    bytes += n;
    count -= n;
  }
}

void HtmlStream::Flush() {
  std::size_t count = used_;
  used_ = 0;
  if (count == 0 || error_ != 0) return;
  std::size_t written = 0;
  int err = platform::Get().Write(file_, buffer_, count, written);
  if (err == 0 && written < count) err = platform::dos::kShortWrite;
  SetError(err);
}

}  // namespace talvo::html

#include "platform/text_file.h"

namespace talvo::platform {

namespace {
constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kCtrlZ = 0x1A;
}  // namespace

int TextFile::Open(Bytes dosName) {
  Close();
  pos_ = fill_ = 0;
  physicalEnd_ = false;
  return Get().Open(dosName, OpenMode::kRead, handle_);
}

bool TextFile::Peek(unsigned char& c) {
  if (handle_ == kNoFile) Get().RunTimeError(dos::kFileNotOpen);
  if (pos_ == fill_) {
    if (physicalEnd_) return false;
    std::size_t got = 0;
    int err = Get().Read(handle_, buffer_, kBufferSize, got);
    if (err != 0) Get().RunTimeError(err);
    pos_ = 0;
    fill_ = got;
    if (got == 0) {
      physicalEnd_ = true;
      return false;
    }
  }
  c = buffer_[pos_];
  return true;
}

std::size_t TextFile::ReadChars(unsigned char* out, std::size_t max) {
  std::size_t n = 0;
  unsigned char c = 0;
  while (n < max && Peek(c) && c != kCr && c != kCtrlZ) {
    out[n++] = c;
    ++pos_;
  }
  return n;
}

void TextFile::SkipLine() {
  unsigned char c = 0;
  while (Peek(c) && c != kCtrlZ) {
    ++pos_;
    if (c == kCr) {
      if (Peek(c) && c == kLf) ++pos_;
      return;
    }
  }
}

bool TextFile::AtEnd() {
  unsigned char c = 0;
  return !Peek(c) || c == kCtrlZ;
}

int TextFile::Close() {
  if (handle_ == kNoFile) return 0;
  int err = Get().Close(handle_);
  handle_ = kNoFile;
  return err;
}

}  // namespace talvo::platform

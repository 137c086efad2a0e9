#include "platform/text_file.h"

#include <cstring>

namespace talvo::platform {

namespace {
constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kCtrlZ = 0x1A;
}  // namespace

int TextFile::Open(Bytes dosName) {
  Close();
  pos_ = fill_ = ctrlZ_ = 0;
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
    const void* eof = std::memchr(buffer_, kCtrlZ, got);
    ctrlZ_ = eof == nullptr
                 ? got
                 : static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - buffer_);
    if (got == 0) {
      physicalEnd_ = true;
      return false;
    }
  }
  c = buffer_[pos_];
  return true;
}

// The length of the run of ordinary characters at the start of [p, p + n):
// everything before the first CR or 1A.
static std::size_t OrdinaryRun(const unsigned char* p, std::size_t n) {
  const void* cr = std::memchr(p, kCr, n);
  std::size_t run =
      cr == nullptr ? n : static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - p);
  const void* eof = std::memchr(p, kCtrlZ, run);
  return eof == nullptr ? run
                        : static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - p);
}

std::size_t TextFile::ReadChars(unsigned char* out, std::size_t max) {
  std::size_t n = 0;
  unsigned char c = 0;
  // Whole runs of the buffer at a time; Peek refills it.
  while (n < max && Peek(c)) {
    std::size_t want = max - n < fill_ - pos_ ? max - n : fill_ - pos_;
    std::size_t run = OrdinaryRun(buffer_ + pos_, want);
    std::memcpy(out + n, buffer_ + pos_, run);
    n += run;
    pos_ += run;
    if (run < want) break;
  }
  return n;
}

void TextFile::SkipLine() {
  unsigned char c = 0;
  while (Peek(c)) {
    std::size_t run = OrdinaryRun(buffer_ + pos_, fill_ - pos_);
    pos_ += run;
    if (pos_ == fill_) continue;
    if (buffer_[pos_] == kCtrlZ) return;
    ++pos_;  // the CR
    if (Peek(c) && c == kLf) ++pos_;
    return;
  }
}

bool TextFile::ViewLine(std::size_t max, Bytes& chars) {
  if (handle_ == kNoFile || pos_ >= fill_) return false;
  const unsigned char* p = buffer_ + pos_;
  // Reading never passes a 1A, so the block's first one lies ahead.
  const std::size_t avail = ctrlZ_ - pos_;
  const void* cr = std::memchr(p, kCr, avail);
  if (cr == nullptr) {
    // The line goes on in the next block, or the file ends at the 1A, which
    // stays unread.
    if (ctrlZ_ == fill_) return false;
    chars = Bytes(p, avail < max ? avail : max);
    pos_ = ctrlZ_;
    return true;
  }
  const auto end = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - p);
  // The LF that may follow the CR would be in the next block; or the line
  // end is the block's end, and AtEnd would read the next block over it.
  std::size_t next = pos_ + end + 1;
  if (next == fill_) return false;
  if (buffer_[next] == kLf) ++next;
  if (next == fill_) return false;
  chars = Bytes(p, end < max ? end : max);
  pos_ = next;
  return true;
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

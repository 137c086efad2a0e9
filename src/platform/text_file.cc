#include "platform/text_file.h"

#include <cstring>

#include "textutil/ascii.h"

namespace talvo::platform {

namespace {

// The length of the run at the start of [p, p + n) that holds none of the
// bytes that may end a line or the file under the rule.
std::size_t OrdinaryRun(const unsigned char* p, std::size_t n, LineEnds ends) {
  std::size_t run = n;
  auto cutAt = [&](unsigned char b) {
    const void* hit = std::memchr(p, b, run);
    if (hit != nullptr) run = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
  };
  // In kLf a CR ends a line only with an LF after it; it is looked at all
  // the same.
  cutAt(kCr);
  if (ends != LineEnds::kCr) cutAt(kLf);
  cutAt(kCtrlZ);
  return run;
}
}  // namespace

int TextFile::Open(Bytes dosName) {
  Reset();
  return Get().Open(dosName, OpenMode::kRead, handle_);
}

int TextFile::OpenStandardInput() {
  Reset();
  return Get().OpenStandardInput(handle_);
}

void TextFile::Reset() {
  Close();
  pos_ = fill_ = ctrlZ_ = 0;
  physicalEnd_ = false;
  ends_ = LineEnds::kCr;
  unlimited_ = true;
}

void TextFile::SetReadLimit(std::size_t bytes) {
  unlimited_ = false;
  // One byte more, to tell a file of the bound's length from a longer one.
  left_ = bytes + 1;
}

int TextFile::ReadBlock(unsigned char* to, std::size_t count, std::size_t& got) {
  got = 0;
  if (!unlimited_ && count > left_) count = left_;
  if (count == 0) return 0;
  int err = Get().Read(handle_, to, count, got);
  if (!unlimited_) left_ -= got;
  return err;
}

bool TextFile::Peek(unsigned char& c) {
  if (handle_ == kNoFile) Get().RunTimeError(dos::kFileNotOpen);
  if (pos_ == fill_) {
    if (physicalEnd_) return false;
    std::size_t got = 0;
    int err = ReadBlock(buffer_, kBufferSize, got);
    if (err != 0) Get().RunTimeError(err);
    pos_ = 0;
    fill_ = got;
    FindCtrlZ();
    if (got == 0) {
      physicalEnd_ = true;
      return false;
    }
  }
  c = buffer_[pos_];
  return true;
}

bool TextFile::PeekSecond(unsigned char& c) {
  if (pos_ + 1 == fill_) {
    if (physicalEnd_) return false;
    // The next byte moves to the front and the rest of the buffer is read.
    buffer_[0] = buffer_[pos_];
    std::size_t got = 0;
    int err = ReadBlock(buffer_ + 1, kBufferSize - 1, got);
    if (err != 0) Get().RunTimeError(err);
    pos_ = 0;
    fill_ = 1 + got;
    FindCtrlZ();
    if (got == 0) {
      physicalEnd_ = true;
      return false;
    }
  }
  c = buffer_[pos_ + 1];
  return true;
}

bool TextFile::EndsLineHere() {
  const unsigned char c = buffer_[pos_];
  if (c == kCtrlZ) return true;
  switch (ends_) {
    case LineEnds::kCr:
      return c == kCr;
    case LineEnds::kAny:
      return c == kCr || c == kLf;
    case LineEnds::kFirstEndDecides:
      if (c != kCr && c != kLf) return false;
      ends_ = c == kCr ? LineEnds::kCr : LineEnds::kLf;
      return true;
    case LineEnds::kLf:
      if (c == kLf) return true;
      if (c != kCr) return false;
      unsigned char next = 0;
      return PeekSecond(next) && next == kLf;
  }
  return false;
}

std::size_t TextFile::ReadChars(unsigned char* out, std::size_t max) {
  std::size_t n = 0;
  unsigned char c = 0;
  // Whole runs of the buffer at a time; Peek refills it.
  while (n < max && Peek(c)) {
    std::size_t want = max - n < fill_ - pos_ ? max - n : fill_ - pos_;
    std::size_t run = OrdinaryRun(buffer_ + pos_, want, ends_);
    std::memcpy(out + n, buffer_ + pos_, run);
    n += run;
    pos_ += run;
    if (run == want) continue;
    if (EndsLineHere()) break;
    out[n++] = buffer_[pos_++];  // a CR or LF that is a character here
  }
  return n;
}

bool TextFile::SkipLine() {
  unsigned char rest[256];
  bool skipped = false;
  while (ReadChars(rest, sizeof rest) != 0) skipped = true;
  // In front of the line end, a 1A or the physical end. Under every rule
  // a line end is a CR, an LF, or a CR with an LF after it.
  unsigned char c = 0;
  if (Peek(c) && c == kCr) ++pos_;
  if (Peek(c) && c == kLf) ++pos_;
  return skipped;
}

void TextFile::FindCtrlZ() {
  const void* eof = std::memchr(buffer_, kCtrlZ, fill_);
  ctrlZ_ = eof == nullptr
               ? fill_
               : static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - buffer_);
}

bool TextFile::AtEndOfBlock() {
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

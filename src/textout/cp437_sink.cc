#include "textout/cp437_sink.h"

namespace talvo::text {

unsigned char Cp437Sink::Byte(char32_t c) const {
  if (c < 0x80) return static_cast<unsigned char>(c);
  for (int i = 0; i < 128; ++i) {
    if (upper_[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return '?';
}

void Cp437Sink::Put(Bytes utf8) {
  unsigned char block[1024];
  std::size_t used = 0;
  for (unsigned char b : utf8) {
    if (used == sizeof block) {
      out_->Put(Bytes(block, used));
      used = 0;
    }
    if ((b & 0xC0) == 0x80 && missing_ > 0) {
      pending_ = (pending_ << 6) | (b & 0x3Fu);
      if (--missing_ == 0) block[used++] = Byte(pending_);
      continue;
    }
    if (missing_ > 0) {
      // A character cut short.
      block[used++] = '?';
      missing_ = 0;
    }
    if (b < 0x80) {
      block[used++] = b;
    } else if ((b & 0xE0) == 0xC0) {
      pending_ = b & 0x1Fu;
      missing_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      pending_ = b & 0x0Fu;
      missing_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      pending_ = b & 0x07u;
      missing_ = 3;
    } else {
      block[used++] = '?';
    }
  }
  if (used > 0) out_->Put(Bytes(block, used));
}

void Cp437Sink::Finish() {
  if (missing_ == 0) return;
  missing_ = 0;
  out_->Put("?");
}

}  // namespace talvo::text

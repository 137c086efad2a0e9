// The attributes that are on, and those whose markup is open, for a format
// whose markup must nest: spans open in one fixed order, bold outermost,
// then underline, superscript and subscript, and a span that must change
// closes the spans inside it first. Markup follows the attributes lazily,
// at the next character, so that a span that would hold nothing is never
// written.
#pragma once

#include <bit>

#include "events/listener.h"

namespace talvo::events {

class SpanOrder {
 public:
  static constexpr unsigned kAll = (1u << kAttributeCount) - 1;

  void On(Attribute a) { on_ |= Bit(a); }
  void Off(Attribute a) { on_ &= ~Bit(a); }
  bool IsOn(Attribute a) const { return (on_ & Bit(a)) != 0; }
  bool IsOpen(Attribute a) const { return (open_ & Bit(a)) != 0; }
  bool AnyOpen() const { return open_ != 0; }
  unsigned Open() const { return open_; }
  // Whether Sync would change nothing.
  bool Synced(unsigned mask) const { return (on_ & mask) == open_; }
  // The spans that Sync would make open.
  unsigned Wanted(unsigned mask) const { return on_ & mask; }
  // The open spans that Sync would close: those from the first that differs.
  unsigned ToClose(unsigned mask) const { return open_ & FromFirst((on_ & mask) ^ open_); }
  // For a caller that writes the markup itself: the spans open are now bits.
  void SetOpen(unsigned bits) { open_ = bits; }

  // Makes the open spans those of the attributes on that mask lets through:
  // close(a) for each span that must close, innermost first, then open(a)
  // for each that must open, outermost first.
  template <class Close, class Open>
  void Sync(unsigned mask, Close close, Open open) {
    const unsigned want = on_ & mask;
    const unsigned differ = want ^ open_;
    if (differ == 0) return;
    const unsigned from = FromFirst(differ);
    CloseBits(open_ & from, close);
    for (unsigned bits = want & from; bits != 0; bits &= bits - 1) {
      const int i = static_cast<int>(std::countr_zero(bits));
      open(static_cast<Attribute>(i));
      open_ |= 1u << i;
    }
  }

  // Closes, innermost first, each open span from the first that differs
  // from what Sync would make: what must open then opens at Sync.
  template <class Close>
  void CloseChanged(unsigned mask, Close close) {
    const unsigned differ = (on_ & mask) ^ open_;
    if (differ != 0) CloseBits(open_ & FromFirst(differ), close);
  }

  // Closes the open spans from the innermost out to a (inclusive).
  template <class Close>
  void CloseFrom(Attribute a, Close close) {
    CloseBits(open_ & ~(Bit(a) - 1), close);
  }

  static constexpr unsigned Bit(Attribute a) { return 1u << static_cast<unsigned>(a); }

 private:
  // The bit of the lowest set in bits and every bit above it.
  static unsigned FromFirst(unsigned bits) { return ~((bits & (0u - bits)) - 1); }
  // Closes the open spans of bits, innermost first.
  template <class Close>
  void CloseBits(unsigned bits, Close close) {
    for (; bits != 0;) {
      const int i = static_cast<int>(std::bit_width(bits)) - 1;
      close(static_cast<Attribute>(i));
      open_ &= ~(1u << i);
      bits &= ~(1u << i);
    }
  }

  unsigned on_ = 0;
  unsigned open_ = 0;
};

}  // namespace talvo::events

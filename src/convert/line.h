// The line being converted. The reader hands out a view of a line of the
// structured file (255 characters at most) with its end code apart; the
// driver cuts its front and may put tabs in front of it; the translation
// writes what it makes of them. A line that a step changes in place (the
// centred title) is a LineText, whose storage holds the worst case: each of
// the 255 characters becoming the longest code the translation writes for
// one character (the 5.0 tab code), and the end code. No other character
// comes to more: an underline marker with the partner code put in front of
// it is two 3-byte codes, an 8-bit character a 4-byte code.
#pragma once

#include <algorithm>
#include <cstring>

#include "textutil/ascii.h"
#include "textutil/counted_string.h"
#include "wpout/wp_codes.h"

namespace talvo {

inline constexpr std::size_t kMaxLineChars = 255;
inline constexpr std::size_t kLongestCharacterCode =
    std::max({wp::Wp50TabTemplate.size(), 2 * wp::Wp50UnderlineOn.size(),
              wp::Wp50SectionSign.size(), wp::Wp50BoldOn.size(), wp::Wp50SuperscriptOn.size()});
inline constexpr std::size_t kLineStorage = kMaxLineChars * kLongestCharacterCode + 1;
using LineText = CountedString<kLineStorage>;

// A line as the reader hands it out: tab characters in front, the text (a
// view into where the reader keeps it, valid until the next line is asked
// for), and its end code. Its bytes are those three in that order; it is
// never written through.
struct LineView {
  std::size_t LeadingTabs = 0;
  Bytes Text;
  // How many bytes from Text's start may be read: the text and whatever
  // lies behind it in its storage.
  std::size_t Readable = 0;
  // The hard or soft return that ends the line; 0 for none (a piece cut at
  // a footnote delimiter).
  unsigned char EndCode = 0;

  static LineView Of(Bytes text, std::size_t readable) { return {0, text, readable, 0}; }

  std::size_t size() const { return LeadingTabs + Text.size() + (EndCode != 0 ? 1 : 0); }
  bool empty() const { return size() == 0; }
  // The byte at 1-based position pos (1..size()).
  unsigned char At(std::size_t pos) const {
    if (pos <= LeadingTabs) return kTab;
    pos -= LeadingTabs;
    return pos <= Text.size() ? Text[pos - 1] : EndCode;
  }
  // The first count bytes taken off; all of them when there are fewer.
  void DropFront(std::size_t count) {
    if (count >= size()) {
      *this = Of(Text.first(0), 0);
      return;
    }
    const std::size_t tabs = std::min(count, LeadingTabs);
    LeadingTabs -= tabs;
    count -= tabs;
    Text = Text.subspan(count);
    Readable -= count;
  }
  // Its bytes, copied.
  LineText ToText() const {
    LineText line;
    line.SetLength(LeadingTabs);
    std::memset(line.data(), kTab, LeadingTabs);
    line.Append(Text);
    if (EndCode != 0) line.Append(EndCode);
    return line;
  }
};

}  // namespace talvo

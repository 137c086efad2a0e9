// The role table: what each code that the conversion writes is in each
// version, and the few facts in which the two versions' grammars differ,
// so that the conversion names the role and the version chosen once picks
// the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textutil/counted_string.h"

namespace talvo::wp {

// The most bytes that the code of one 8-bit character takes.
inline constexpr std::size_t kMostCharacterCode = 4;

struct RoleCodes {
  // Around headings and paragraphs; the emitters write the indents, whose
  // 5.0 form carries positions.
  Bytes BlockProtectOn;
  Bytes BlockProtectOff;

  // In the text. In 4.2 the tab and the bold markers are codes as they are.
  Bytes Tab;
  Bytes SectionSign;
  Bytes ParagraphSign;
  Bytes BoldOn;
  Bytes BoldOff;
  // What the paired underline codes become.
  Bytes UnderlineOn;
  Bytes UnderlineOff;
  // Whether a half-line shift opens or closes a super- or subscript, by the
  // one that is open, with these codes (5.0); otherwise the shift is a code
  // as it is (4.2) and the four are empty.
  bool ShiftsAreScripts;
  Bytes SuperscriptOn;
  Bytes SubscriptOn;
  Bytes SubscriptOff;
  Bytes SuperscriptOff;
  // Puts the code of a code-page-437 character from 80h up at out, which
  // has room for kMostCharacterCode bytes; its length.
  std::size_t (*Character)(unsigned char c, unsigned char* out);
  // The same for any Unicode character; 0 where the version has none.
  std::size_t (*CharacterOf)(char32_t c, unsigned char* out);
  // The version as the user names it: "4.2" or "5.0".
  std::string_view Name;

  // Footnotes. 4.2: a footnote ends at the first FootnoteEndByte after its
  // start code, so its text cannot hold that byte, and the end is a byte of
  // the text that follows. 5.0: its codes carry its length, at most
  // MaxFootnoteLength, filled in when it ends, so it stays in the buffer
  // until then.
  bool FootnoteEndsAtByte;
  unsigned char FootnoteEndByte;
  std::int32_t MaxFootnoteLength;
};

extern const RoleCodes kWp42Codes;
extern const RoleCodes kWp50Codes;

// The role table of 5.0 (writingWp50) or of 4.2.
inline const RoleCodes& CodesFor(bool writingWp50) {
  return writingWp50 ? kWp50Codes : kWp42Codes;
}

}  // namespace talvo::wp

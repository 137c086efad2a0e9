// Test help for whole-document conversions (RunConversion, from
// tests/support/conversion_run.h): the hand-written bytes of the 5.0 codes
// that carry positions, of a first-level heading and of a footnote in both
// versions.
#pragma once

#include <string>

#include "bytes_diff.h"
#include "conversion_run.h"

namespace talvo::testing {

// A 16-bit value as 5.0 stores it, low byte first.
inline std::string Word50(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
// The 5.0 codes that carry positions, in WordPerfect units from the page's
// edge (the margin at 1,200, tab stops every 600): a tab to a stop; an
// indent from one position to the next stop, on the left or on both sides;
// the end of the indents that brought the margin to a stop; the centre code,
// at the middle between the margins (5,100).
inline std::string Tab50(int stop) {
  return Hex("C1 00") + Word50(stop) + Word50(stop) + Hex("00 00 C1");
}
inline std::string Indent50(int from, int stop, bool leftAndRight = false) {
  return Hex(leftAndRight ? "C2 01" : "C2 00") + Word50(stop - from) + Word50(stop) + Word50(stop) +
         Hex("00 00 C2");
}
inline std::string EndOfIndent50(int margin) {
  return Hex("C6 00 00") + Word50(margin) + Hex("C6");
}
inline const std::string kCentre50 = Hex("C1 E0 00 00 EC 13 00 00 C1");

// A first-level heading line ".HEAD 1  text" on its own paragraph:
// paragraph number (level byte 80), indent, the text, hard return, end of
// indent. In 5.0 the indent moves 600 units from the margin (1,200) to the
// first tab stop, 1,800 (08 07), which the end of indent names.
inline std::string Heading42(const std::string& text) {
  return Hex("EF 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 EF CC 00 00 CC") + text + "\n" +
         Hex("DE 00 00 DE");
}
inline std::string Heading50(const std::string& text) {
  return Hex("D8 01 18 00 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 18 00 01 "
             "D8") +
         Indent50(1200, 1800) + text + "\n" + EndOfIndent50(1800);
}
inline std::string Heading(int version, const std::string& text) {
  return version == 2 ? Heading50(text) : Heading42(text);
}

// A footnote holding text as written: 4.2 start code, text, E2; or the 5.0
// start and end codes around it, both carrying the length (16 bytes of the
// start code, the text, 4 bytes of the end code), the start code also the
// note's number.
inline std::string Footnote(int version, const std::string& text, int number = 1) {
  if (version != 2) return Hex("E2 00 00 00 01 01 01 01 FF 00 00 8D") + text + Hex("E2");
  const std::size_t n = 16 + text.size() + 4;
  const std::string length = Word50(static_cast<int>(n));
  return Hex("D6 00") + length + Hex("00") + Word50(number) +
         Hex("00 C8 00 00 00 00 00 00 00 00 00 00 8D") + text + length + Hex("00 D6");
}

}  // namespace talvo::testing

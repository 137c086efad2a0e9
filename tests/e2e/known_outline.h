// A small outline of our own and the documents it gives, written by hand
// from the codes: what end-to-end tests compare the program's bytes with.
#pragma once

#include <cstddef>
#include <string>

#include "bytes_diff.h"

namespace talvo::e2e {

inline std::string Zeros(std::size_t n) {
  return std::string(n, '\0');
}

// Four lines, single-spaced text, headings not indented (so the numbers are
// of style F), no title, no protection.
inline const std::string kOutline =
    ".HEAD 1  Introduction\r\n"
    "     This is the text.\r\n"
    ".HEAD 2  Details\r\n"
    "     More text.\r\n";

// 4.2: paragraph number, indent, heading text, end of indent, then a tab
// for the five leading blanks of each body line.
inline std::string Wp42Heading(char levelByte, const std::string& text) {
  return testing::Hex("EF") + levelByte + Zeros(15) + testing::Hex("EF CC 00 00 CC") + text + "\n" +
         testing::Hex("DE 00 00 DE");
}
inline const std::string kOutline42 = Wp42Heading('\x80', "Introduction") +
                                      "\tThis is the text.\n" + Wp42Heading('\x81', "Details") +
                                      "\tMore text.\n";

inline const std::string kWp50Prefix =
    testing::Hex("FF 57 50 43 42 00 00 00 01 0A 00 00 00 00 00 00 FB FF 05 00 32 00 00 00 00 00") +
    Zeros(40);
// 5.0: the indent after the number moves from the margin to the first tab
// stop, 1,800 units from the page's edge, which its end names; the tab goes
// to that stop too.
inline std::string Wp50Heading(char levelByte, const std::string& text) {
  return testing::Hex("D8 01 18 00") + levelByte + Zeros(19) + testing::Hex("18 00 01 D8") +
         testing::Hex("C2 00 58 02 08 07 08 07 00 00 C2") + text + "\n" +
         testing::Hex("C6 00 00 08 07 C6");
}
inline const std::string kWp50Tab = testing::Hex("C1 00 08 07 08 07 00 00 C1");
inline const std::string kOutline50 = kWp50Prefix + Wp50Heading('\x80', "Introduction") + kWp50Tab +
                                      "This is the text.\n" + Wp50Heading('\x81', "Details") +
                                      kWp50Tab + "More text.\n";

}  // namespace talvo::e2e

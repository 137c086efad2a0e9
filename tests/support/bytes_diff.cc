#include "bytes_diff.h"

#include <cstdio>
#include <stdexcept>

namespace talvo::testing {

std::string HexDump(std::string_view bytes, std::size_t from, std::size_t count) {
  std::string out;
  std::size_t end =
      count == std::string::npos || from + count > bytes.size() ? bytes.size() : from + count;
  from -= from % 16;
  char buf[24];  // room for any offset: 16 hex digits, a colon, the NUL
  for (std::size_t row = from; row < end; row += 16) {
    std::snprintf(buf, sizeof buf, "%06zx:", row);
    out += buf;
    for (std::size_t i = row; i < row + 16 && i < end; ++i) {
      std::snprintf(buf, sizeof buf, " %02X", static_cast<unsigned char>(bytes[i]));
      out += buf;
    }
    out += "  |";
    for (std::size_t i = row; i < row + 16 && i < end; ++i) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    }
    out += "|\n";
  }
  return out;
}

::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  std::size_t from = i > 32 ? i - 32 : 0;
  return ::testing::AssertionFailure()
         << "bytes differ at offset " << i << " (actual " << actual.size() << " bytes, expected "
         << expected.size() << ")\nactual:\n"
         << HexDump(actual, from, 96) << "expected:\n"
         << HexDump(expected, from, 96);
}

std::string Hex(std::string_view pairs) {
  std::string out;
  int high = -1;
  for (char c : pairs) {
    if (c == ' ' || c == '\n') continue;
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (v < 0) throw std::invalid_argument("not a hex digit in Hex()");
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits in Hex()");
  return out;
}

}  // namespace talvo::testing

#include "textutil/integer.h"

namespace talvo {

namespace {

int DigitValue(unsigned char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseInteger(Bytes text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    int d = DigitValue(text[i], base);
    if (d < 0) return false;
    v = v * base + d;
    if (v > 0x80000000LL) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

CountedString<10> DecimalText(std::uint32_t n) {
  unsigned char digits[10];
  std::size_t count = 0;
  do {
    digits[sizeof digits - 1 - count++] = static_cast<unsigned char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return CountedString<10>(Bytes(digits + sizeof digits - count, count));
}

}  // namespace talvo

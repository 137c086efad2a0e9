#include "events/outline_numbers.h"

#include <string_view>

#include "textutil/integer.h"

namespace talvo::events {

namespace {

using NumberText = CountedString<24>;

void AppendDecimal(NumberText& out, std::int32_t n) {
  out.Append(DecimalText(n));
}

// a to z, then aa, ab ... as letters run on past z; decimal once the letters
// would be too long to read.
void AppendLetters(NumberText& out, std::int32_t n, char a) {
  if (n < 1 || n > 26 * 27) {
    AppendDecimal(out, n);
    return;
  }
  if (n > 26) out.Append(static_cast<unsigned char>(a + (n - 1) / 26 - 1));
  out.Append(static_cast<unsigned char>(a + (n - 1) % 26));
}

// Roman numerals up to 3999; decimal beyond, where they stop being read.
void AppendRoman(NumberText& out, std::int32_t n, bool upper) {
  if (n < 1 || n > 3999) {
    AppendDecimal(out, n);
    return;
  }
  static constexpr int kValues[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
  static constexpr std::string_view kUpper[] = {"M",  "CM", "D",  "CD", "C",  "XC", "L",
                                                "XL", "X",  "IX", "V",  "IV", "I"};
  for (std::size_t i = 0; i < std::size(kValues); ++i) {
    while (n >= kValues[i]) {
      for (char c : kUpper[i]) {
        out.Append(static_cast<unsigned char>(upper ? c : c - 'A' + 'a'));
      }
      n -= kValues[i];
    }
  }
}

}  // namespace

NumberText OutlineNumberText(int level, std::int32_t count) {
  NumberText out;
  switch (level) {
    case 0:
      AppendRoman(out, count, true);
      out.Append('.');
      break;
    case 1:
      AppendLetters(out, count, 'A');
      out.Append('.');
      break;
    case 2:
      AppendDecimal(out, count);
      out.Append('.');
      break;
    case 3:
      AppendLetters(out, count, 'a');
      out.Append('.');
      break;
    case 4:
      out.Append('(');
      AppendDecimal(out, count);
      out.Append(')');
      break;
    case 5:
      out.Append('(');
      AppendLetters(out, count, 'a');
      out.Append(')');
      break;
    case 6:
      AppendRoman(out, count, false);
      out.Append(')');
      break;
    default:
      AppendLetters(out, count, 'a');
      out.Append(')');
      break;
  }
  return out;
}

std::int32_t OutlineNumbers::Count(int level) {
  if (level < 0) level = 0;
  if (level >= kOutlineLevels) level = kOutlineLevels - 1;
  if (counts_[level] < INT32_MAX) ++counts_[level];
  for (int deeper = level + 1; deeper < kOutlineLevels; ++deeper) counts_[deeper] = 0;
  return counts_[level];
}

}  // namespace talvo::events

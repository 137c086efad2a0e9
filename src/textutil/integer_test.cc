#include "textutil/integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace talvo {
namespace {

struct Case {
  std::string_view text;
  bool ok;
  std::int32_t value;
};

TEST(ParseInteger, Table) {
  const Case cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"   42", true, 42},
      {"+7", true, 7},
      {"-7", true, -7},
      {"  -7", true, -7},
      {"007", true, 7},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"$aBcD", true, 0xABCD},
      {" $FF", true, 255},
      {"-$10", true, -16},
      {"+$10", true, 16},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$7FFFFFFF", true, 0x7FFFFFFF},
      {"000000000000000000001", true, 1},
      // Failures.
      {"", false, 0},
      {"   ", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"-$", false, 0},
      {"12x", false, 0},
      {"1 2", false, 0},
      {"12 ", false, 0},
      {"$10 ", false, 0},
      {"1A", false, 0},
      {"$1G", false, 0},
      {"$-1", false, 0},
      {"+-1", false, 0},
      {"- 1", false, 0},
      {"\t1", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$80000000", false, 0},
      {"$100000000", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    std::int32_t value = 12345;
    EXPECT_EQ(ParseInteger(AsBytes(c.text), value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(DecimalText, DigitsWithoutLeadingZeros) {
  EXPECT_EQ(DecimalText(0).view(), "0");
  EXPECT_EQ(DecimalText(7).view(), "7");
  EXPECT_EQ(DecimalText(40960).view(), "40960");
  EXPECT_EQ(DecimalText(2147483647).view(), "2147483647");
  EXPECT_EQ(DecimalText(-2147483647 - 1).view(), "-2147483648");
}

}  // namespace
}  // namespace talvo

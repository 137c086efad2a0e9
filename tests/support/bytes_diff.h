// Exact byte comparison for tests: on a difference, a hex dump of both sides
// around the first differing byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace talvo::testing {

// Hex dump of bytes, 16 a row, with offsets.
std::string HexDump(std::string_view bytes, std::size_t from = 0,
                    std::size_t count = std::string::npos);

::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected);

// Bytes from a text of hexadecimal pairs, blanks ignored: Hex("EF 80 0A").
std::string Hex(std::string_view pairs);

}  // namespace talvo::testing

#define EXPECT_BYTES(actual, expected) \
  EXPECT_TRUE(::talvo::testing::SameBytes((actual), (expected)))
#define ASSERT_BYTES(actual, expected) \
  ASSERT_TRUE(::talvo::testing::SameBytes((actual), (expected)))

/*
 * Checks the key decoder against a table of sequences without their ESC, and separately the rule
 * for which byte ends a sequence.
 */
#include "platform/host_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace talvo::platform {
namespace {

// "[123456~" is refused at the 4, when the number is already 123 and so over 99; this bound keeps
// long digit runs from overflowing.
TEST(KeyCodeOfEscapeSequence, Table) {
  const struct {
    std::string sequence;
    unsigned char code;
  } cases[] = {
      {"[A", 72},
      {"[B", 80},
      {"[C", 77},
      {"[D", 75},
      {"OA", 72},
      {"[H", 71},
      {"[F", 79},
      {"[1~", 71},
      {"[4~", 79},
      {"[2~", 82},
      {"[3~", 83},
      {"[5~", 73},
      {"[6~", 81},
      {"OP", 59},
      {"OS", 62},
      {"[15~", 63},
      {"[21~", 68},
      {"[24~", 134},
      {"[Z", 15},
      {"[1;5A", 72},
      {"[3;2~", 83},  // modifiers after the number are ignored
      {"[99~", kUnknownKeyCode},
      {"[200~", kUnknownKeyCode},
      {"[123456~", kUnknownKeyCode},
      {"[x", kUnknownKeyCode},
      {"[", kUnknownKeyCode},
      {"X", kUnknownKeyCode},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyCodeOfEscapeSequence(AsBytes(c.sequence)), c.code) << c.sequence;
  }
}

TEST(EndsEscapeSequence, FinalBytes) {
  // '1' (0x31) and ';' (0x3B) lie below 0x40, so the sequence goes on.
  EXPECT_FALSE(EndsEscapeSequence('[', '1'));
  EXPECT_FALSE(EndsEscapeSequence('[', ';'));
  EXPECT_TRUE(EndsEscapeSequence('[', 'A'));
  // 0x7E, the last value in the range of final bytes.
  EXPECT_TRUE(EndsEscapeSequence('[', '~'));
  EXPECT_TRUE(EndsEscapeSequence('O', 'P'));
}

}  // namespace
}  // namespace talvo::platform

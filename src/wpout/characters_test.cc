#include "wpout/characters.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "wpout/role_codes.h"
#include "wpout/wp50_characters.h"

namespace talvo::wp {
namespace {

using testing::Hex;

std::string Code(std::size_t (*code)(char32_t, unsigned char*), char32_t c) {
  unsigned char out[4] = {};
  return std::string(reinterpret_cast<const char*>(out), code(c, out));
}

TEST(Characters, EachVersionWritesItsOwnCharacterOrNone) {
  struct Case {
    const char* name;
    char32_t c;
    std::string wp50;
    std::string wp42;
  };
  const Case cases[] = {
      {"e acute: 5.0 set 1, code page 437 82h", U'\u00E9', Hex("C0 29 01 C0"), Hex("E1 82 E1")},
      {"the section sign", U'\u00A7', Hex("C0 06 04 C0"), Hex("E1 15 E1")},
      {"a right single quote, which 4.2 lacks", U'\u2019', Hex("C0 13 02 C0"), ""},
      {"o with stroke, of code page 850 only", U'\u00F8', Hex("C0 51 01 C0"), ""},
      {"the no-break space: the hard-space code", U'\u00A0', Hex("A0"), Hex("A0")},
      {"the soft hyphen: the soft-hyphen code", U'\u00AD', Hex("AC"), Hex("AC")},
      {"a snowman, which neither has", U'\u2603', "", ""},
      {"past the last character", 0x110000, "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_BYTES(Code(Wp50CharacterCode, k.c), k.wp50);
    EXPECT_BYTES(Code(Wp42CharacterCode, k.c), k.wp42);
  }
}

// The general tables agree with what the program writes for code page 437:
// each byte's character is the same 5.0 character, and in 4.2 the byte
// itself (but the no-break space, which code page 437 writes as its byte and
// the others as the hard-space code).
TEST(Characters, CodePage437IsWrittenAsThroughTheGeneralTables) {
  for (int b = 0x80; b < 0x100; ++b) {
    SCOPED_TRACE(b);
    const auto byte = static_cast<unsigned char>(b);
    unsigned char direct[4] = {};
    const std::size_t n = kWp50Codes.Character(byte, direct);
    EXPECT_BYTES(Code(Wp50CharacterCode, Cp437Unicode(byte)),
                 std::string(reinterpret_cast<const char*>(direct), n));
    if (b != 0xFF) {
      EXPECT_BYTES(Code(Wp42CharacterCode, Cp437Unicode(byte)), Hex("E1") + char(b) + Hex("E1"));
    }
  }
}

TEST(Characters, CodePage850AndWhat5CharactersMean) {
  EXPECT_EQ(Cp850Unicode(0x9B), U'\u00F8');
  EXPECT_EQ(Cp850Unicode(0xD5), U'\u0131');
  EXPECT_EQ(Cp850Unicode(0x41), U'A');
  EXPECT_EQ(Cp437Unicode(0x9B), U'\u00A2');
  EXPECT_EQ(UnicodeOfWp50Character(1, 0x29), U'\u00E9');
  EXPECT_EQ(UnicodeOfWp50Character(4, 0x06), U'\u00A7');
  EXPECT_EQ(UnicodeOfWp50Character(0, 0x05), U'\uFFFD');
}

}  // namespace
}  // namespace talvo::wp

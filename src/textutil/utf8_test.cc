#include "textutil/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace talvo {
namespace {

TEST(Utf8, WellFormedSequencesAreOneCharacterEachAndNothingElseIs) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t length;
    char32_t c;
  };
  const Case cases[] = {
      {"two bytes", "\xC3\xA9x", 2, 0xE9},
      {"three bytes", "\xE2\x80\x99", 3, 0x2019},
      {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
      {"the last character", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"past the last character", "\xF4\x90\x80\x80", 0, 0},
      {"an overlong form", "\xE0\x80\xAF", 0, 0},
      {"an overlong two-byte form", "\xC1\xBF", 0, 0},
      {"a surrogate", "\xED\xA0\x80", 0, 0},
      {"a continuation byte missing", "\xE2\x80x", 0, 0},
      {"the text ends inside", "\xE2\x80", 0, 0},
      {"a lone continuation byte", "\x94x", 0, 0},
      {"a marker then a letter", "\xF4text", 0, 0},
      {"ASCII", "a", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    char32_t c = 0;
    EXPECT_EQ(Utf8Sequence(AsBytes(k.text), 0, c), k.length);
    if (k.length != 0) {
      EXPECT_EQ(c, k.c);
    }
  }
}

}  // namespace
}  // namespace talvo

#include "mdout/markdown_escape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "bytes_diff.h"

namespace talvo::md {
namespace {

std::string Escaped(std::string_view text, MarkdownPosition& at) {
  unsigned char out[256];
  std::size_t n = EscapeMarkdown(AsBytes(text), at, out);
  return std::string(reinterpret_cast<const char*>(out), n);
}

std::string Escaped(std::string_view text) {
  MarkdownPosition at;
  return Escaped(text, at);
}

// Each text is escaped as the first word of a line.
TEST(MarkdownEscape, EveryMarkupCharacterAtALineStart) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\\*_`", "\\\\\\*\\_\\`"},
      {"[link](x)", "\\[link\\]\\(x)"},
      {"<b>&amp;", "\\<b\\>\\&amp;"},
      {"#", "\\#"},
      {"~sub~^sup^", "\\~sub\\~\\^sup\\^"},
      {"$x$", "\\$x\\$"},
      {"@cite{.class}", "\\@cite\\{.class\\}"},
      {"a|b", "a\\|b"},
      {"\"don't\"", "\\\"don\\'t\\\""},
      {"-", "\\-"},
      {"+", "\\+"},
      {"=", "\\="},
      {":", "\\:"},
      {"(a)", "\\(a)"},
      {"%title", "\\%title"},
      {"1.", "1\\."},
      {"1988.", "1988\\."},
      {"IV)", "IV\\)"},
      {"a)b.c", "a\\)b.c"},
      {"Mix.", "Mix\\."},
      {"Second.", "Second."},
      {"B2.", "B2."},
      {"e.g.", "e\\.g."},
      {"--", "\\-\\-"},
      {"x--y---z", "x-\\-y-\\-\\-z"},
      {"wait...", "wait.\\.\\."},
      {"(so...", "\\(so.\\.\\."},
      {"\xC2\xA7\xC2\xA0\xC3\xA9", "\xC2\xA7\xC2\xA0\xC3\xA9"},
      {"!?,;/", "!?,;/"},
  };
  for (const Case& c : cases) {
    EXPECT_BYTES(Escaped(c.text), c.escaped) << c.text;
  }
}

// Inside a line the marks of a line's start are text; after the writer's
// own "]" a colon or parenthesis would make a definition or a link.
TEST(MarkdownEscape, WhereTheCharacterStands) {
  MarkdownPosition inside;
  inside.lineStart = false;
  inside.last = ' ';
  MarkdownPosition inside2 = inside;
  EXPECT_BYTES(Escaped("-+=:(%1.", inside), "-+=:(%1.");
  EXPECT_BYTES(Escaped("a)", inside2), "a)");

  MarkdownPosition afterReference;
  afterReference.After(']');
  EXPECT_BYTES(Escaped(":(", afterReference), "\\:(");
  afterReference.After(']');
  EXPECT_BYTES(Escaped("(x)", afterReference), "\\(x)");

  // In a long run what a character follows may stand in the eight bytes
  // before its own.
  MarkdownPosition inside3 = inside;
  EXPECT_BYTES(Escaped("abcdefg..hijklm--nopqrs*tu:(", inside3),
               "abcdefg.\\.hijklm-\\-nopqrs\\*tu:(");

  // The last few bytes of a long run go out with the eight before them
  // where none of those needs a look, whatever came before.
  for (const auto& [text, escaped] :
       {std::pair{"ab*cdefghij", "ab\\*cdefghij"}, std::pair{"abcdef*ghij", "abcdef\\*ghij"},
        std::pair{"abcdefgh-i--", "abcdefgh-i-\\-"}, std::pair{"abcdefghi.", "abcdefghi."}}) {
    MarkdownPosition at = inside;
    EXPECT_BYTES(Escaped(text, at), escaped) << text;
  }

  // The position runs on from one piece to the next.
  MarkdownPosition at;
  EXPECT_BYTES(Escaped("12", at), "12");
  EXPECT_FALSE(at.lineStart);
  EXPECT_TRUE(at.inFirstWord);
  EXPECT_BYTES(Escaped(".-", at), "\\.-");
  EXPECT_BYTES(Escaped("-", at), "\\-");
}

#if defined(__SSE2__)
// The look at sixteen bytes flags every byte that gets a backslash past a
// line's first word, whatever stands in front of it, and lets the bytes of
// plain prose pass.
TEST(MarkdownEscape, TheSixteenByteLookFlagsWhatIsEscaped) {
  for (int before = 0x20; before <= 0x7E; ++before) {
    for (int c = 0x20; c <= 0x7E; ++c) {
      MarkdownPosition at;
      at.After(static_cast<unsigned char>(before));
      const bool escaped = Escaped(std::string(1, static_cast<char>(c)), at).size() == 2;
      unsigned char bytes[16];
      unsigned char prevs[16];
      std::memset(bytes, 'a', sizeof bytes);
      std::memset(prevs, 'a', sizeof prevs);
      bytes[5] = static_cast<unsigned char>(c);
      prevs[5] = static_cast<unsigned char>(before);
      const std::uint32_t look =
          MarkupLook16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(prevs)));
      const bool flagged = (look >> 5 & 1u) != 0;
      EXPECT_EQ(look & ~(1u << 5), 0u) << c;
      const bool prose = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '/' ||
                         ((c == '.' || c == '-') && c != before);
      EXPECT_TRUE(flagged || !escaped) << before << " " << c;
      EXPECT_FALSE(flagged && prose) << before << " " << c;
    }
  }
}
#endif

}  // namespace
}  // namespace talvo::md

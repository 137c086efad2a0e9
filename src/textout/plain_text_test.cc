#include "textout/plain_text.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "event_script.h"
#include "fake_platform.h"

namespace talvo::text {
namespace {

using testing::FakePlatform;
using testing::PlayEvents;

using Written = testing::ListenerOutput;

Written Plain(FakePlatform& fake, std::string_view script) {
  return testing::RunListener<PlainText>(fake, "OUT.TXT", script);
}

std::string Blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

struct Case {
  const char* what;
  std::string script;
  std::string text;
};

// r=10 puts the right edge at column 28 (78 less ten stops of five), r=4 at
// 58; a line keeps 20 columns at least.
TEST(PlainText, OutlinesAsPlainText) {
  const Case cases[] = {
      {"a paragraph filled between its indents: first line, then the others",
       "{P f=2 l=1 r=4}aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm{/}",
       Blanks(10) + "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii\n" + Blanks(5) +
           "jjjj kkkk llll mmmm\n"},
      {"a heading's number at its first line, its text at the text's stop",
       "{H1 A. f=1 t=2 l=2}Finding the files{/}{H0 VIII. f=0 t=1 l=1}Eight{/}",
       Blanks(5) + "A.   Finding the files\nVIII. Eight\n"},
      {"an empty line; a centred title", "{B}{/}{T c}Title{/}", "\n" + Blanks(36) + "Title\n"},
      {"centred lines each stand in the middle", "{P c r=10}aaaa bbbb cccc dddd eeee ffff{/}",
       Blanks(2) + "aaaa bbbb cccc dddd eeee\n" + Blanks(12) + "ffff\n"},
      {"a soft return is a blank, except after a hyphen", "{P}well-{sr-}known{sr}next{/}",
       "well-known next\n"},
      {"a word longer than a line is cut at the edge", "{P r=10}" + std::string(30, 'x') + "{/}",
       std::string(28, 'x') + "\nxx\n"},
      {"a hard space holds two words together", "{P r=10}aaaa bbbb cccc dddd eeee{hs}ffff{/}",
       "aaaa bbbb cccc dddd\neeee\u00A0ffff\n"},
      {"tabs go to the next stop", "{P}a{tab}b{tab}{tab}c{/}", "a    b" + Blanks(9) + "c\n"},
      {"blanks inside and at the start stay, those at the end go", "{P}  two  blanks  {/}",
       "  two  blanks\n"},
      {"attributes and soft hyphens leave no trace", "{P}{b}extra{/b}{sh}ordinary{/}",
       "extraordinary\n"},
      {"footnotes: [n] in the text, the notes after it",
       "{P}See{n1}{P}Note one text.{/}{/n} and{n2}{/n} on.{/}{P}x{n3}{P}one{/}{P}two{/}{/n}{/}",
       "See[1] and[2] on.\nx[3]\n\n[1] Note one text.\n\n[2]\n\n[3] one\ntwo\n"},
      {"an indent that leaves too little room is cut back", "{P f=20 l=20}text{/}",
       Blanks(58) + "text\n"},
      {"an empty outline is an empty file", "", ""},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    Written w = Plain(fake, c.script);
    EXPECT_BYTES(w.document, c.text) << c.what;
    EXPECT_EQ(w.error, 0) << c.what;
    EXPECT_EQ(fake.OpenFileCount(), 0) << c.what;
  }
}

TEST(PlainText, AFailedWriteIsReported) {
  FakePlatform fake;
  fake.AddFile("OUT.TXT").limit = 10;
  Written w = Plain(fake, "{P}More text than the disk holds.{/}");
  EXPECT_EQ(w.error, platform::dos::kShortWrite);
}

}  // namespace
}  // namespace talvo::text

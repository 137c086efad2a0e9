#include "mdout/markdown_document.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "event_script.h"
#include "fake_platform.h"

namespace talvo::md {
namespace {

using testing::FakePlatform;
using testing::PlayEvents;

using Written = testing::ListenerOutput;

Written Markdown(FakePlatform& fake, std::string_view script) {
  return testing::RunListener<MarkdownDocument>(fake, "OUT.MD", script);
}

struct Case {
  const char* what;
  const char* script;
  const char* markdown;
};

TEST(MarkdownDocument, OutlinesAsMarkdown) {
  const Case cases[] = {
      {"headings by level with their numbers; the deepest two as bold paragraphs",
       "{H0 I.}Top{/}{P}Body text.{/}{H1 A.}Second{/}{H5 (a)}Six{/}{H6 i)}Seven{/}{H7 a)}Eight{/}",
       "# I. Top\n\nBody text.\n\n## A. Second\n\n###### (a) Six\n\n**i) Seven**\n\n"
       "**a) Eight**\n"},
      {"a heading's soft returns and tabs are blanks; its text is escaped; one without text",
       "{H1 A.}Two{sr}lines{tab}x{/}{H0 II.}C# & <b>{/}{H2 1.}{/}",
       "## A. Two lines x\n\n# II. C\\# \\& \\<b\\>\n\n### 1.\n"},
      {"bold inside a bold heading adds nothing", "{H6 i)}a {b}b{/b} c{/}", "**i) a b c**\n"},
      {"soft returns are line ends inside the paragraph; an empty line adds nothing",
       "{P}First line of{sr}the paragraph.{/}{B}{/}{P}Second.{/}",
       "First line of\nthe paragraph.\n\nSecond.\n"},
      {"a line that broke after a hyphen joins the next; returns in a row make one line end",
       "{P}well-{sr-}known{sr}{sr}next{/}", "well-known\nnext\n"},
      {"blanks at a line's ends are dropped, blanks inside kept", "{P}  lead  two  {sr}  next {/}",
       "lead  two\nnext\n"},
      {"the four attributes", "{P}{b}bold{/b} {u}under{/u} H{_}2{/_}O mc{^}2{/^}{/}",
       "**bold** [under]{.underline} H~2~O mc^2^\n"},
      {"blanks at a span's edges stand outside it; sub- and superscripts hold no blank",
       "{P}a{b} bold {/b}b {^}x y{/^} {_}p{sr}q{/_}{/}", "a **bold** b ^x^ ^y^ ~p~\n~q~\n"},
      {"spans nest in one order: bold outside underline", "{P}{u}a{b}b{/u}c{/b}{/}",
       "[a]{.underline}**[b]{.underline}c**\n"},
      {"an attribute runs on into the next paragraph; a span with nothing in it is not written",
       "{P}{b}open{/}{P}still{/b} not{u}{/u}{/}", "**open**\n\n**still** not\n"},
      {"footnotes: a reference in the text, the definitions at the end, later lines indented",
       "{P}See{n1}{P}Text of note.{/}{/n} and go on; a second{n2}{P}Two{sr}lines.{/}"
       "{P}Second para.{/}{/n} here.{/}",
       "See[^1] and go on; a second[^2] here.\n\n[^1]: Text of note.\n\n[^2]: Two\n    lines.\n"
       "\n    Second para.\n"},
      {"a note without text keeps its definition", "{P}x{n1}{/n}{/}", "x[^1]\n\n[^1]:\n"},
      {"a reference leaves a superscript and stays inside bold; a note starts plain",
       "{P}{^}a{n1}{P}n{/}{/n}b{/^} {b}c{n2}{P}m{/}{/n}d{/b}{/}",
       "^a^[^1]^b^ **c[^2]d**\n\n[^1]: n\n\n[^2]: m\n"},
      {"what would begin a block at a line's start is escaped there, in notes too",
       "{P}1. not a list{sr}- nor this{sr}# nor a heading{sr}> nor a quote{n1}{P}+ item{/}{/n}{/}",
       "1\\. not a list\n\\- nor this\n\\# nor a heading\n\\> nor a quote[^1]\n\n"
       "[^1]: \\+ item\n"},
      {"a line's first word and the words after it in one text, with a span opening in front "
       "and without",
       "{P}a{sr}iv. b  c{b}{sr}i. d{/b}{/}", "a\niv\\. b  c\n**i. d**\n"},
      {"text after a reference cannot make it a definition or a link",
       "{P}x{n1}{P}n{/}{/n}: y{n2}{P}m{/}{/n}(z){/}",
       "x[^1]\\: y[^2]\\(z)\n\n[^1]: n\n\n[^2]: m\n"},
      {"a title is a paragraph", "{T c}The Title{/}{B}{/}{H0 I.}First{/}",
       "The Title\n\n# I. First\n"},
      {"hard space, hard hyphen, soft hyphen, tab",
       "{P}Mr.{hs}Smith plain{hh}hyphen extra{sh}ordinary a{tab}b{/}",
       "Mr.\u00A0Smith plain-hyphen extra\u00ADordinary a b\n"},
      {"an empty outline is an empty file", "", ""},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    Written w = Markdown(fake, c.script);
    EXPECT_BYTES(w.document, c.markdown) << c.what;
    EXPECT_EQ(w.error, 0) << c.what;
    EXPECT_EQ(fake.OpenFileCount(), 0) << c.what;
  }
}

// Many notes wait in a scratch file, not in memory, and the document is
// written in large blocks.
TEST(MarkdownDocument, NotesWaitInAScratchFile) {
  std::string script, expected, notes;
  for (int i = 1; i <= 3000; ++i) {
    std::string n = std::to_string(i);
    script += "{P}Paragraph " + n + "{n" + n + "}{P}Note " + n + ".{/}{/n}{/}";
    expected += (i > 1 ? "\n" : "") + ("Paragraph " + n + "[^" + n + "]\n");
    notes += "\n[^" + n + "]: Note " + n + ".\n";
  }
  FakePlatform fake;
  Written w = Markdown(fake, script);
  EXPECT_BYTES(w.document, expected + notes);
  EXPECT_GT(fake.LargestScratch(), 30000u);
  for (const std::string& entry : fake.FileLog()) {
    if (entry.rfind("write ", 0) == 0) {
      EXPECT_GE(std::stoul(entry.substr(6)), 4096u) << entry;
    }
  }
}

TEST(MarkdownDocument, AFailedWriteIsReported) {
  FakePlatform fake;
  fake.AddFile("OUT.MD").limit = 10;
  Written w = Markdown(fake, "{P}More text than the disk holds.{/}");
  EXPECT_EQ(w.error, platform::dos::kShortWrite);
}

}  // namespace
}  // namespace talvo::md

#include "mdout/markdown_document.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

const Case kCases[] = {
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
     "{P}x{n1}{P}n{/}{/n}: y{n2}{P}m{/}{/n}(z){/}", "x[^1]\\: y[^2]\\(z)\n\n[^1]: n\n\n[^2]: m\n"},
    {"a title is a paragraph", "{T c}The Title{/}{B}{/}{H0 I.}First{/}",
     "The Title\n\n# I. First\n"},
    {"hard space, hard hyphen, soft hyphen, tab",
     "{P}Mr.{hs}Smith plain{hh}hyphen extra{sh}ordinary a{tab}b{/}",
     "Mr.\u00A0Smith plain-hyphen extra\u00ADordinary a b\n"},
    {"an empty outline is an empty file", "", ""},
    {"a line's first word ends where no list number could stand",
     "{P}a{sr}mid. x{sr}mia. y{sr}club. z{sr}Mi) w{sr}ab.. c{/}",
     "a\nmid\\. x\nmia. y\nclub. z\nMi\\) w\nab.\\. c\n"},
};

TEST(MarkdownDocument, OutlinesAsMarkdown) {
  for (const Case& c : kCases) {
    FakePlatform fake;
    Written w = Markdown(fake, c.script);
    EXPECT_BYTES(w.document, c.markdown) << c.what;
    EXPECT_EQ(w.error, 0) << c.what;
    EXPECT_EQ(fake.OpenFileCount(), 0) << c.what;
  }
}

// Hands each text of printable ASCII over as the event source does, as a run
// that the document takes whole or in leading parts, with tail behind it
// among the readable bytes; all else goes on as it is.
class AsPrintableRuns final : public events::Listener {
 public:
  AsPrintableRuns(MarkdownDocument& to, std::string tail) : to_(to), tail_(std::move(tail)) {}
  void StartDocument() override { to_.StartDocument(); }
  void DocumentTitle(Bytes utf8) override { to_.DocumentTitle(utf8); }
  void StartBlock(const events::Block& block) override { to_.StartBlock(block); }
  void EndBlock() override { to_.EndBlock(); }
  void Text(Bytes utf8) override {
    for (unsigned char c : utf8) {
      if (c < 0x20 || c > 0x7E) {
        to_.Text(utf8);
        return;
      }
    }
    const std::string readable = std::string(utf8.begin(), utf8.end()) + tail_;
    const auto* p = reinterpret_cast<const unsigned char*>(readable.data());
    std::size_t at = 0;
    while (at < utf8.size()) {
      const std::size_t n = to_.PrintableRun(p + at, readable.size() - at);
      ASSERT_GE(n, 1u);
      at += n;
    }
    EXPECT_EQ(at, utf8.size());
  }
  void Tab() override { to_.Tab(); }
  void SoftReturn(bool blank) override { to_.SoftReturn(blank); }
  void HardSpace() override { to_.HardSpace(); }
  void HardHyphen() override { to_.HardHyphen(); }
  void SoftHyphen() override { to_.SoftHyphen(); }
  void AttributeOn(events::Attribute a) override { to_.AttributeOn(a); }
  void AttributeOff(events::Attribute a) override { to_.AttributeOff(a); }
  void StartNote(std::int32_t ordinal) override { to_.StartNote(ordinal); }
  void EndNote() override { to_.EndNote(); }
  void EndDocument() override { to_.EndDocument(); }
  int Error() const override { return to_.Error(); }

 private:
  MarkdownDocument& to_;
  std::string tail_;
};

std::string MarkdownOfRuns(std::string_view script, const std::string& tail) {
  FakePlatform fake;
  platform::FileHandle out = testing::StartListenerFile(fake, "OUT.MD");
  {
    MarkdownDocument document(out);
    AsPrintableRuns runs(document, tail);
    PlayEvents(script, runs);
    EXPECT_EQ(document.Error(), 0);
  }
  fake.Close(out);
  return fake.FileData("OUT.MD");
}

// What the readable bytes hold behind a run: a control, a character beyond
// ASCII, DEL (each with more text behind), or nothing.
struct Tail {
  const char* what;
  std::string bytes;
};
const Tail kTails[] = {{"a control", "\x01" + std::string(40, 'z')},
                       {"a character beyond ASCII", "\xC3\xA9" + std::string(40, 'z')},
                       {"DEL", "\x7F" + std::string(40, 'z')},
                       {"the end of the readable bytes", ""}};

// Text handed over as printable runs comes out as the same text does.
TEST(MarkdownDocument, PrintableRunsAsText) {
  for (const Tail& tail : kTails) {
    for (const Case& c : kCases) {
      EXPECT_BYTES(MarkdownOfRuns(c.script, tail.bytes), c.markdown)
          << c.what << ", behind: " << tail.what;
    }
  }
}

// A run's bytes are looked at sixteen at a time: what needs a backslash,
// blanks in a row and blanks at the end come out right at every place of
// runs across one, two and three sixteens, after a word, after a span that
// closed and at a line's start.
TEST(MarkdownDocument, PrintableRunsAtEveryPlace) {
  struct Special {
    std::string text;  // put at the place
    std::string shown;
  };
  const Special specials[] = {{"*", "\\*"},     {"--", "-\\-"}, {"..", ".\\."},
                              {"]:", "\\]\\:"}, {"  ", "  "},   {"!", "!"}};
  struct Front {
    std::string script;  // in front of the run, in its paragraph
    std::string shown;
  };
  const Front fronts[] = {{"word ", "word "}, {"{b}bold{/b}", "**bold**"}, {"x{sr}", "x\n"}};
  for (const Tail& tail : kTails) {
    std::string script;
    std::string expected;
    for (const Front& front : fronts) {
      for (std::size_t n = 1; n <= 49; ++n) {
        for (const Special& special : specials) {
          for (std::size_t place = 0; place + special.text.size() <= n; ++place) {
            std::string text(n, 'a');
            text.replace(place, special.text.size(), special.text);
            // A line's first word could be a list's number: past two
            // letters it cannot.
            if (front.script == "x{sr}" && place < 2) continue;
            // Blanks at the run's end wait for what follows: here the end
            // of the paragraph, which drops them.
            std::string shown = front.shown + std::string(place, 'a') + special.shown +
                                std::string(n - place - special.text.size(), 'a');
            while (shown.back() == ' ') shown.pop_back();
            script += "{P}" + front.script + text + "{/}";
            expected += (expected.empty() ? "" : "\n") + shown + "\n";
          }
        }
      }
    }
    EXPECT_BYTES(MarkdownOfRuns(script, tail.bytes), expected) << tail.what;
  }
}

// A run longer than the writer takes at once, with escapes on both sides of
// the places where it is cut.
TEST(MarkdownDocument, ALongPrintableRun) {
  std::string text = "word " + std::string(1200, 'b');
  const std::size_t marks[] = {100, 511, 512, 513, 1023, 1024, 1025};
  for (std::size_t at : marks) text[at] = '*';
  text[700] = '-';
  text[701] = '-';
  std::string expected;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '*' || (i == 701)) expected += '\\';
    expected += text[i];
  }
  for (const Tail& tail : kTails) {
    EXPECT_BYTES(MarkdownOfRuns("{P}" + text + "{/}", tail.bytes), expected + "\n") << tail.what;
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

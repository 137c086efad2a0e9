#include "htmlout/html_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bytes_diff.h"
#include "event_script.h"
#include "fake_platform.h"
#include "htmlout/html_stream.h"
#include "page_markup.h"

namespace talvo::html {
namespace {

using testing::FakePlatform;
using testing::ListenerOutput;

constexpr const char* kOut = "OUT.HTM";

// The page the events of script make, in the language given.
ListenerOutput Page(FakePlatform& fake, std::string_view script, std::string_view language = "") {
  platform::FileHandle out = testing::StartListenerFile(fake, kOut);
  ListenerOutput w;
  {
    HtmlPage page(out, AsBytes(language));
    testing::PlayEvents(script, page);
    w.error = page.Error();
  }
  fake.Close(out);
  w.document = fake.FileData(kOut);
  return w;
}

// A heading of the first level at the margin, its number hanging a stop in
// front of its text.
std::string H1(const std::string& number, const std::string& text,
               const std::string& attributes = "") {
  return "<h1" + attributes +
         " style=\"margin-left:0.5in;text-indent:-0.5in\"><span class=\"num\" "
         "style=\"min-width:0.5in\">" +
         number + "</span>\u00A0" + text + "</h1>\n";
}
const char* const kH1 = "{H0 I. f=0 t=1 l=1}";

// The head, checked here once: the frame around the stylesheet byte for
// byte, the title from the first block's text (without its number), and a
// rule in the stylesheet for every class the page writes.
TEST(HtmlPage, TheHeadFramesTheStylesheetAndTheTitle) {
  FakePlatform fake;
  ListenerOutput w = Page(fake, std::string(kH1) + "Intro & more{/}{P f=1}Text.{/}");
  EXPECT_EQ(w.error, 0);
  const std::string& page = w.document;
  const std::string head =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Intro &amp; more</title>\n<style>\n";
  const std::string tail = "</style>\n</head>\n<body>\n" + H1("I.", "Intro &amp; more") +
                           "<p style=\"text-indent:0.5in\">Text.</p>\n" + testing::kPageEnd;
  ASSERT_GT(page.size(), head.size() + tail.size());
  EXPECT_BYTES(page.substr(0, head.size()), head);
  EXPECT_BYTES(page.substr(page.size() - tail.size()), tail);
  const std::string sheet = page.substr(head.size(), page.size() - head.size() - tail.size());
  // One rule a line, selectors and a block of declarations.
  std::set<std::string> selectors;
  for (std::size_t at = 0; at < sheet.size();) {
    std::size_t end = sheet.find('\n', at);
    ASSERT_NE(end, std::string::npos) << sheet;
    const std::string rule = sheet.substr(at, end - at);
    const std::size_t open = rule.find('{');
    ASSERT_NE(open, std::string::npos) << rule;
    EXPECT_EQ(open, rule.rfind('{')) << rule;
    EXPECT_EQ(rule.back(), '}') << rule;
    for (std::size_t from = 0; from < open;) {
      std::size_t comma = std::min(rule.find(',', from), open);
      selectors.insert(rule.substr(from, comma - from));
      from = comma + 1;
    }
    at = end + 1;
  }
  for (const char* selector :
       {"body", ".num", ".title", ".centre", ".double", ".blank", ".blank.double", ".keep", ".tab",
        ".footnotes", ".footnote-ref sup"}) {
    EXPECT_EQ(selectors.count(selector), 1u) << selector;
  }
}

// The title: the first block with text, escaped; an outline without text
// is "Outline". The language, when known, is the html element's lang.
TEST(HtmlPage, TitleAndLanguage) {
  FakePlatform fake;
  ListenerOutput w = Page(fake, "{B}{/}{T c}<A> \"B\"{/}{P}later{/}", "de-CH");
  EXPECT_BYTES(w.document.substr(0, 48), "<!DOCTYPE html>\n<html lang=\"de-CH\">\n<head>\n<meta");
  EXPECT_NE(w.document.find("<title>&lt;A&gt; &quot;B&quot;</title>"), std::string::npos);
  w = Page(fake, "{B}{/}");
  EXPECT_NE(w.document.find("<title>Outline</title>"), std::string::npos);
  EXPECT_BYTES(testing::PageBody(w.document), "<p class=\"blank\"></p>\n");
}

struct Case {
  const char* what;
  std::string script;
  std::string body;
};

TEST(HtmlPage, BlocksAndTheirText) {
  const std::vector<Case> cases = {
      {"the levels below the sixth are h6 with a class of their own",
       "{H5 (a) f=5 t=6 l=6}six{/}{H6 i) f=6 t=7 l=7}seven{/}{H7 a) f=7 t=8 l=8}eight{/}",
       "<h6 style=\"margin-left:3in;text-indent:-0.5in\"><span class=\"num\" "
       "style=\"min-width:0.5in\">(a)</span>\u00A0six</h6>\n"
       "<h6 class=\"level7\" style=\"margin-left:3.5in;text-indent:-0.5in\"><span class=\"num\" "
       "style=\"min-width:0.5in\">i)</span>\u00A0seven</h6>\n"
       "<h6 class=\"level8\" style=\"margin-left:4in;text-indent:-0.5in\"><span class=\"num\" "
       "style=\"min-width:0.5in\">a)</span>\u00A0eight</h6>\n"},
      {"a kept heading; indents on both sides; double spacing and its blank line",
       "{H0 I. f=0 t=1 l=1 k}Kept{/}{P f=2 l=1 r=1}Both{/}{P f=1 s=2}one{sr}two{/}{B s=2}{/}",
       H1("I.", "Kept", " class=\"keep\"") +
           "<p style=\"margin-left:0.5in;margin-right:0.5in;text-indent:0.5in\">Both</p>\n"
           "<p class=\"double\" style=\"text-indent:0.5in\">one\ntwo</p>\n"
           "<p class=\"blank double\"></p>\n"},
      {"a centred title line and a centred paragraph take no indents",
       "{T c}Title{/}{P c l=2}Middle{/}",
       "<p class=\"title\">Title</p>\n<p class=\"centre\">Middle</p>\n"},
      {"attributes that overlap nest anew; scripts; tabs",
       "{P}{u}a{b}b{/u}c{/b} H{_}2{/_}O x{^}2{/^}{tab}end{/}",
       "<p><u>a</u><b><u>b</u>c</b> H<sub>2</sub>O x<sup>2</sup><span "
       "class=\"tab\">\t</span>end</p>\n"},
      {"signs, blanks that keep their width, and nothing of the text as markup",
       "{P}a{hs}b c{sh}d e{hh}f  g   h <i> & \"q\" 'a'{/}",
       "<p>a\u00A0b c\u00ADd e\u2011f \u00A0g \u00A0\u00A0h &lt;i&gt; &amp; &quot;q&quot; "
       "&#39;a&#39;</p>\n"},
      {"footnotes: a numbered link in the text, the notes at the end",
       "{P}See{n1}{P}Note one.{/}{/n} and{n2}{P}Two{sr}lines.{/}{/n} on.{/}",
       "<p>See" + testing::NoteRef(1) + " and" + testing::NoteRef(2) + " on.</p>\n" +
           testing::NoteList({"Note one.", "Two\nlines."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    ListenerOutput w = Page(fake, c.script);
    EXPECT_EQ(w.error, 0);
    EXPECT_BYTES(testing::PageBody(w.document), c.body);
    // Notes that fit in memory wait there: no scratch file is made.
    EXPECT_EQ(fake.LargestScratch(), 0u);
    EXPECT_EQ(fake.OpenFileCount(), 0);
  }
}

// Notes past the buffer wait in a scratch file, gone at the end, and every
// one comes back in its place.
TEST(HtmlPage, ManyNotesWaitInAScratchFile) {
  constexpr int kNotes = 3000;
  std::string script;
  std::string body;
  std::vector<std::string> notes;
  for (int k = 1; k <= kNotes; ++k) {
    std::string n = std::to_string(k);
    script += "{P}Paragraph " + n + "{n" + n + "}{P}Note " + n + ".{/}{/n}{/}";
    body += "<p>Paragraph " + n + testing::NoteRef(k) + "</p>\n";
    notes.push_back("Note " + n + ".");
  }
  FakePlatform fake;
  ListenerOutput w = Page(fake, script);
  EXPECT_EQ(w.error, 0);
  EXPECT_BYTES(testing::PageBody(w.document), body + testing::NoteList(notes));
  EXPECT_GT(fake.LargestScratch(), HtmlStream::kBufferBytes);
  EXPECT_EQ(fake.ScratchCount(), 0);
}

TEST(HtmlPage, AFailedWriteIsReported) {
  std::string script;
  for (int k = 0; k < 2000; ++k) script += "{P}A paragraph of some length, again.{/}";
  FakePlatform fake;
  fake.AddFile(kOut).limit = 20000;
  ListenerOutput w = Page(fake, script);
  EXPECT_EQ(w.error, platform::dos::kShortWrite);
}

// A page whose first block, "Title", has put the head out, so that the text
// of the blocks after it waits in the buffer.
struct PageAfterTitle {
  explicit PageAfterTitle(FakePlatform& fake)
      : fake(fake), out(testing::StartListenerFile(fake, kOut)), page(out, {}) {
    page.StartDocument();
    page.StartBlock(block);
    page.Text(AsBytes("Title"));
    page.EndBlock();
  }
  // The page's body once the document has ended.
  std::string End() {
    page.EndDocument();
    EXPECT_EQ(page.Error(), 0);
    fake.Close(out);
    return testing::PageBody(fake.FileData(kOut));
  }
  FakePlatform& fake;
  platform::FileHandle out;
  HtmlPage page;
  events::Block block;
};

// Text is copied sixteen bytes at a time where nothing in it is escaped and
// no blank follows a blank: an escaped byte or a second blank at every place
// of runs across one, two and three sixteens comes out where it stood, also
// when the blank in front of it ended the text before.
TEST(HtmlPage, EscapesAndBlankPairsAtEveryPlaceOfTheText) {
  struct Special {
    std::string text;  // put at the place
    std::string shown;
  };
  const std::vector<Special> specials = {
      {"&", "&amp;"},   {"<", "&lt;"},  {">", "&gt;"},
      {"\"", "&quot;"}, {"'", "&#39;"}, {"  ", " \u00A0"},
  };
  FakePlatform fake;
  PageAfterTitle titled(fake);
  HtmlPage& page = titled.page;
  const events::Block& block = titled.block;
  std::string expected = "<p>Title</p>\n";
  for (std::size_t n = 1; n <= 49; ++n) {
    for (const Special& special : specials) {
      for (std::size_t place = 0; place + special.text.size() <= n; ++place) {
        std::string text(n, 'a');
        text.replace(place, special.text.size(), special.text);
        page.StartBlock(block);
        page.Text(AsBytes("x"));
        page.Text(AsBytes(text));
        page.Text(AsBytes("y "));
        page.Text(AsBytes(text));
        page.EndBlock();
        const std::string shown = std::string(place, 'a') + special.shown +
                                  std::string(n - place - special.text.size(), 'a');
        // Behind "y " a blank at the text's start is the second of a pair.
        const std::string behindBlank =
            place == 0 && special.text == "  " ? "\u00A0\u00A0" + std::string(n - 2, 'a') : shown;
        expected += "<p>x" + shown + "y " + behindBlank + "</p>\n";
      }
    }
  }
  EXPECT_BYTES(titled.End(), expected);
}

// A run of printable text handed over whole ends at the first byte that is
// not printable ASCII, wherever it stands among the sixteens read, or where
// the readable bytes end; the page takes it whole or in leading parts, with
// the escapes and blank pairs of any other text.
TEST(HtmlPage, PrintableRunsEndWhereThePrintableBytesEnd) {
  struct Special {
    std::string text;
    std::string shown;
  };
  const std::vector<Special> specials = {
      {"a", "a"}, {"&", "&amp;"}, {"'", "&#39;"}, {"  ", " \u00A0"}};
  // What stands behind the run: a control, a UTF-8 lead, DEL, or nothing.
  const std::vector<std::string> behind = {"\x01" + std::string(40, 'z'),
                                           "\xC3\xA9" + std::string(40, 'z'),
                                           "\x7F" + std::string(40, 'z'), ""};
  FakePlatform fake;
  PageAfterTitle titled(fake);
  HtmlPage& page = titled.page;
  const events::Block& block = titled.block;
  std::string expected = "<p>Title</p>\n";
  // Hands the run at the start of bytes over as the source does, until its
  // length is taken.
  auto run = [&page](const std::string& bytes, std::size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = 0;
    while (at < length) {
      const std::size_t n = page.PrintableRun(p + at, bytes.size() - at);
      ASSERT_GE(n, 1u);
      at += n;
    }
    EXPECT_EQ(at, length);
  };
  for (const std::string& tail : behind) {
    for (std::size_t n = 1; n <= 49; ++n) {
      for (const Special& special : specials) {
        for (std::size_t place = 0; place + special.text.size() <= n; ++place) {
          std::string text(n, 'a');
          text.replace(place, special.text.size(), special.text);
          page.StartBlock(block);
          page.Text(AsBytes("x"));
          run(text + tail, n);
          page.Text(AsBytes("y "));
          run(text + tail, n);
          page.EndBlock();
          const std::string shown = std::string(place, 'a') + special.shown +
                                    std::string(n - place - special.text.size(), 'a');
          const std::string behindBlank =
              place == 0 && special.text == "  " ? "\u00A0\u00A0" + std::string(n - 2, 'a') : shown;
          expected += "<p>x" + shown + "y " + behindBlank + "</p>\n";
        }
      }
    }
  }
  // A run longer than the page takes at once, with a blank pair across the
  // place where it is cut and escapes on both sides of it.
  std::string text(1100, 'b');
  text[100] = '<';
  text[511] = ' ';
  text[512] = ' ';
  text[1000] = '"';
  page.StartBlock(block);
  run(text + "\x02", text.size());
  page.EndBlock();
  expected += "<p>" + std::string(100, 'b') + "&lt;" + std::string(410, 'b') + " \u00A0" +
              std::string(487, 'b') + "&quot;" + std::string(99, 'b') + "</p>\n";
  EXPECT_BYTES(titled.End(), expected);
}

}  // namespace
}  // namespace talvo::html

// The page made from whole conversions: the outline's decisions as the page
// shows them. The page's head is htmlout's tests' to check; here the bodies
// are compared, and the title.
#include "convert/format_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "conversion_run.h"
#include "fake_platform.h"
#include "htmlout/html_page.h"
#include "htmlout/html_stream.h"
#include "in_process.h"
#include "page_markup.h"
#include "settings/conversion_settings.h"
#include "wpout/event_source.h"

namespace talvo {
namespace {

using testing::Conversion;
using testing::FakePlatform;
using testing::Hex;
using testing::RunConversion;

constexpr int kPage = 3;  // the harness's number for the page

// A heading as the page shows it: h1 to h6, its number hanging one stop in
// front of the text; at tabs stops when headings are indented.
std::string H(int h, const std::string& number, const std::string& text, int tabs = 0,
              const std::string& attributes = "") {
  // The table runs from stop 0 to stop 8, so tabs must stay in 0 to 8. The margin is where the
  // text starts, and the negative indent of 0.5in pulls the number back by one stop. With tabs = 1
  // the text stands at 1in and its number at 0.5in.
  static const char* kMargins[] = {"0.5in", "1in",   "1.5in", "2in",  "2.5in",
                                   "3in",   "3.5in", "4in",   "4.5in"};
  std::string tag = "h" + std::to_string(h);
  // The no-break space stands outside the number's span, so it separates number and text whatever
  // width the number takes. Text goes in as given: a caller whose heading holds markup characters
  // passes them already escaped.
  return "<" + tag + attributes + " style=\"margin-left:" + kMargins[tabs] +
         ";text-indent:-0.5in\"><span class=\"num\" style=\"min-width:0.5in\">" + number +
         "</span>\u00A0" + text + "</" + tag + ">\n";
}
// A body paragraph whose five leading blanks became a tab.
std::string P(const std::string& text, const std::string& attributes = "") {
  // The five blanks are not part of the expected text, since the indent style stands for them.
  // Attributes, when given, must begin with a blank, because they follow the tag name directly.
  return "<p" + attributes + " style=\"text-indent:0.5in\">" + text + "</p>\n";
}

std::string Body(const Conversion& c) {
  return testing::PageBody(c.document);
}

TEST(PageOutput, ASmallOutline) {
  FakePlatform fake;
  Conversion c = RunConversion(
      fake,
      {".HEAD 1  Introduction", "     This is the text.", ".HEAD 2  Details", "     More text."},
      kPage);
  EXPECT_EQ(c.exitCode, 0);
  EXPECT_BYTES(Body(c), H(1, "I.", "Introduction") + P("This is the text.") +
                            H(2, "A.", "Details") + P("More text."));
  // The title is the first heading's text without its number "I.".
  EXPECT_NE(c.document.find("<title>Introduction</title>"), std::string::npos);
  // Comparing the tail of the document shows that nothing is written after the page's closing
  // markup.
  EXPECT_EQ(c.document.substr(c.document.size() - testing::kPageEnd.size()), testing::kPageEnd);
  // The run reads as a 5.0 run: no 4.2 notice.
  EXPECT_EQ(c.screen, "Beginning to read Structured File\n");
  EXPECT_EQ(fake.OpenFileCount(), 0);
}

// The language setting names the page's language; without it the page
// names none.
TEST(PageOutput, TheLanguageSettingIsThePagesLang) {
  FakePlatform fake;
  Conversion c = RunConversion(fake, {".HEAD 1  Titel"}, kPage,
                               [](ConversionSettings& s) { s.Language.Assign(AsBytes("de-CH")); });
  EXPECT_EQ(c.exitCode, 0);
  // The 48 characters are the doctype line (16), the html line (20), the head line (7) and the
  // first five of the meta tag. A changed language tag or expected prefix needs this count changed
  // with it.
  EXPECT_BYTES(c.document.substr(0, 48), "<!DOCTYPE html>\n<html lang=\"de-CH\">\n<head>\n<meta");
  EXPECT_BYTES(Body(c), H(1, "I.", "Titel"));
}

// The cases are filled in by position, so one that gives a title without changing settings must
// still put {} in the place of adjust.
struct Case {
  const char* what;
  std::vector<std::string> lines;
  std::string body;
  std::function<void(ConversionSettings&)> adjust = {};
  std::string title = "";  // the page's title, escaped; not checked when empty
};

TEST(PageOutput, OutlinesAsPages) {
  // One pair of codes serves both shifts, and their order decides: sub, "2", up gives a subscript,
  // while up, "2", sub gives a superscript. In the cases below, the bold code \x9D is cut off from
  // a following "b" by a string join, because a hex escape takes in every hex digit that follows
  // it.
  const std::string sub = "\xBF", up = "\xBE", on = "\xF4", off = "\xF5";
  // In the first case, "II." restarts the deeper counters: the level 3 heading that skips level 2
  // is "1." again, and the level 2 heading after it starts at "A.". Each expected body is the
  // whole body, so a stray blank paragraph or a missing newline fails the case too.
  const std::vector<Case> cases = {
      {"levels and their numbers: a heading restarts every deeper level",
       {".HEAD 1  One heading", ".HEAD 2  Two heading", ".HEAD 2  Two again", ".HEAD 3  Three x",
        ".HEAD 1  One again", ".HEAD 3  Three skipped", ".HEAD 2  Two anew"},
       H(1, "I.", "One heading") + H(2, "A.", "Two heading") + H(2, "B.", "Two again") +
           H(3, "1.", "Three x") + H(1, "II.", "One again") + H(3, "1.", "Three skipped") +
           H(2, "A.", "Two anew")},
      {"every level indented, style A; the ninth level takes the eighth's style",
       {".HEAD 1  L1 text", ".HEAD 2  L2 text", ".HEAD 3  L3 text", ".HEAD 4  L4 text",
        ".HEAD 5  L5 text", ".HEAD 6  L6 text", ".HEAD 7  L7 text", ".HEAD 8  L8 text",
        ".HEAD 9  L9 text"},
       H(1, "I.", "L1 text", 0) + H(2, "A.", "L2 text", 1) + H(3, "1.", "L3 text", 2) +
           H(4, "a.", "L4 text", 3) + H(5, "(1)", "L5 text", 4) + H(6, "(a)", "L6 text", 5) +
           H(6, "i)", "L7 text", 6, " class=\"level7\"") +
           H(6, "a)", "L8 text", 7, " class=\"level8\"") +
           H(6, "b)", "L9 text", 8, " class=\"level8\""),
       [](ConversionSettings& s) {
         // With this set, level n stands at stop n - 1, so level 9 reaches stop 8, the last margin
         // H knows. HTML headings end at h6, so the deeper levels keep that tag and are told apart
         // by class. Level 9 also counts on in level 8's numbering, hence "b)" after "a)".
         s.HeadingsIndented = true;
         s.NumberStyle = 0;
       }},
      {"a heading above the first level is shown at the first, in either style",
       {".HEAD 1  Top one", ".HEAD 0  Above all", ".HEAD 2  Under it"},
       H(1, "I.", "Top one") + H(1, "II.", "Above all") + H(2, "A.", "Under it")},
      {"soft returns inside a paragraph, double spacing, an empty line",
       {".HEAD 1  Spaced out", "     First line of", "the paragraph.", "", "     Second one."},
       H(1, "I.", "Spaced out") + P("First line of\nthe paragraph.", " class=\"double\"") +
           "<p class=\"blank double\"></p>\n" + P("Second one.", " class=\"double\""),
       [](ConversionSettings& s) { s.TextSpacing[Context::MainText] = 2; }},
      {"body text indented to its heading",
       {".HEAD 1  Top heading", ".HEAD 2  Under it", "     Body text."},
       H(1, "I.", "Top heading") + H(2, "A.", "Under it", 1) +
           "<p style=\"margin-left:1in;text-indent:0.5in\">Body text.</p>\n",
       [](ConversionSettings& s) {
         s.HeadingsIndented = s.TextIndented[Context::MainText] = true;
         s.NumberStyle = 0;
       }},
      {"footnotes: a numbered link in the text, the notes at the end",
       {".HEAD 1  With notes", "     See note@** Text of note.\\ and go on;", "a second@** Two",
        "lines.\\ here."},
       H(1, "I.", "With notes") +
           P("See note" + testing::NoteRef(1) + " and go on;\na second" + testing::NoteRef(2) +
             " here.") +
           testing::NoteList({"Text of note.", "Two\nlines."})},
      {"every in-line marker",
       {".HEAD 1  Markers", "     " + on + "under" + off + " \x9D" + "bold\x9C H" + sub + "2" + up +
                                "O mc" + up + "2" + sub +
                                " Mr.\xFASmith extra\xF7ordinary counter@-"
                                "balance well-known -- dash plain\xF6hyphen \x15 \xE8 \x14 \xE3"},
       H(1, "I.", "Markers") +
           P("<u>under</u> <b>bold</b> H<sub>2</sub>O mc<sup>2</sup> Mr.\u00A0Smith "
             "extra\u00ADordinary counter\u00ADbalance well\u2011known -- dash plain-hyphen \u00A7 "
             "\u00A7 \u00B6 \u00B6")},
      {"a run of blanks keeps its width: each blank after a blank is a no-break space",
       {".HEAD 1  Blanks", "     a  b   c  & d"},
       H(1, "I.", "Blanks") + P("a \u00A0b \u00A0\u00A0c \u00A0&amp; d")},
      {"attributes that overlap and run on into the next paragraph nest anew",
       {".HEAD 1  Overlap", "     " + on + "a\x9D" + "b" + off + "c\x9C " + on + "open",
        "     still"},
       H(1, "I.", "Overlap") + P("<u>a</u><b><u>b</u>c</b> <u>open</u>") + P("<u>still</u>")},
      {"nothing in the outline becomes markup",
       {".HEAD 1  <i>A & B</i>", "     Use <b> & \"quotes\" 'too' &amp;"},
       H(1, "I.", "&lt;i&gt;A &amp; B&lt;/i&gt;") +
           P("Use &lt;b&gt; &amp; &quot;quotes&quot; &#39;too&#39; &amp;amp;"),
       {},
       "&lt;i&gt;A &amp; B&lt;/i&gt;"},
      {"a centred title of two lines, then the first heading",
       {".HEAD 0   The Title", "           Second line", "", ".HEAD 1  First heading"},
       "<p class=\"title\">The Title</p>\n<p class=\"title\">Second line</p>\n"
       "<p class=\"blank\"></p>\n" +
           H(1, "I.", "First heading"),
       [](ConversionSettings& s) { s.CenterTitle = true; }},
      {"protected headings, @L, @R and @E indents, @S spacing",
       {".HEAD 1  Protected", "@L2", "     Two stops in.", "@R1", "     Both sides.", "@E", "@S2",
        "     Spaced now."},
       H(1, "I.", "Protected", 0, " class=\"keep\"") +
           "<p style=\"margin-left:1in;text-indent:0.5in\">Two stops in.</p>\n"
           "<p style=\"margin-left:0.5in;margin-right:0.5in;text-indent:0.5in\">Both sides.</p>\n" +
           P("Spaced now.", " class=\"double\""),
       [](ConversionSettings& s) { s.ProtectHeadings[Context::MainText] = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new platform for each case keeps files and scratch sizes of one conversion out of the
    // checks of the next.
    FakePlatform fake;
    Conversion page = RunConversion(fake, c.lines, kPage, c.adjust);
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_BYTES(Body(page), c.body);
    // Notes that fit in memory wait there: no scratch file is made.
    EXPECT_EQ(fake.LargestScratch(), 0u);
    // The title is compared in its escaped form, as the markup case gives it.
    if (!c.title.empty()) {
      EXPECT_NE(page.document.find("<title>" + c.title + "</title>"), std::string::npos);
    }
  }
}

// A long outline with a footnote in every paragraph: the page goes out in
// blocks as the conversion runs, the notes wait in a scratch file that is
// gone at the end, and every note comes back in its place.
TEST(PageOutput, ALongOutlineIsWrittenAsItGoesAndKeepsEveryNote) {
  // The count has to be large enough for the notes to outgrow the memory buffer and for the page
  // to need more than ten writes; the checks at the end depend on both.
  constexpr int kParagraphs = 3000;
  std::vector<std::string> lines = {".HEAD 1  Many notes"};
  std::string body = H(1, "I.", "Many notes");
  std::vector<std::string> notes;
  for (int k = 1; k <= kParagraphs; ++k) {
    std::string n = std::to_string(k);
    lines.push_back("     Paragraph " + n + "@** Note " + n + ".\\ goes on.");
    body += P("Paragraph " + n + testing::NoteRef(k) + " goes on.");
    notes.push_back("Note " + n + ".");
  }
  body += testing::NoteList(notes);
  FakePlatform fake;
  Conversion page = RunConversion(fake, lines, kPage);
  EXPECT_EQ(page.exitCode, 0);
  EXPECT_BYTES(Body(page), body);
  int writes = 0;
  // rfind with position 0 tests for a prefix, and each match adds one.
  for (const std::string& entry : fake.FileLog()) writes += entry.rfind("write ", 0) == 0;
  EXPECT_GT(writes, 10);
  // Short cases expect a scratch size of 0; here more than one buffer's worth must have gone to
  // scratch.
  EXPECT_GT(fake.LargestScratch(), html::HtmlStream::kBufferBytes);
  EXPECT_EQ(fake.ScratchCount(), 0);
  EXPECT_EQ(fake.OpenFileCount(), 0);
}

// A write of the page that fails is a run-time error, as for a document,
// and the output that was there stays as it was.
TEST(PageOutput, AFullDiskIsARunTimeError) {
  std::vector<std::string> lines = {".HEAD 1  Too much"};
  // Each line becomes a paragraph of 68 bytes, so the 2,000 come to about 136,000 bytes, well past
  // the limit of 20,000 set below.
  for (int k = 0; k < 2000; ++k) lines.push_back("     A paragraph of some length, again.");
  FakePlatform fake;
  // The settings stay untouched; the callback serves as a hook to put a size limit on the output
  // file.
  Conversion page = RunConversion(fake, lines, kPage, [&fake](ConversionSettings&) {
    fake.AddFile(testing::kOutputName).limit = 20000;
  });
  EXPECT_EQ(page.exitCode, platform::dos::kShortWrite);
  // No part of the unfinished page may be left under the output's name.
  EXPECT_EQ(page.document.size(), 0u);
}

// The page on 5.0 codes written by hand: an 8-bit character as its 5.0
// character, one that means nothing to libwpd, and a stream cut anywhere.
TEST(PageOutput, CodesTakenInAnyPiecesGiveOnePage) {
  // A paragraph number code, an indent, "Caf", two character codes and a hard return, 52 bytes in
  // all. The length 18 00 in the first code is 24, low byte first, and counts what follows it up
  // to the closing D8. Changing that code's contents means changing both copies of the length.
  const std::string stream = Hex("D8 01 18 00 80 00") + std::string(18, '\0') +
                             Hex("18 00 01 D8 C2 00 00 00 00 00 00 00 00 00 C2") + "Caf" +
                             Hex("C0 29 01 C0") + " " + Hex("C0 05 00 C0") + "\n";
  // The "I." is nowhere in the stream: the page makes it from the paragraph number code.
  const std::string expected = H(1, "I.", "Caf\u00E9 \uFFFD");
  // Whole, byte by byte, and in fives. Pieces of five cut both character codes just before their
  // closing C0, at offsets 45 and 50, so the source has to carry an unfinished code over from one
  // Take to the next.
  for (std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{5}}) {
    SCOPED_TRACE(piece);
    FakePlatform fake;
    testing::StartFresh(fake);
    platform::FileHandle out = platform::kNoFile;
    // Without the open file nothing after this can run, so a failure here ends the test.
    ASSERT_EQ(fake.Open(AsBytes("C:\\WORK\\OUT.HTM"), platform::OpenMode::kCreate, out), 0);
    html::HtmlPage page(out, {});
    // The source feeds the page it is given, so the page is declared first and outlives it.
    wp::EventSource source(page);
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      std::string part = stream.substr(at, piece);
      std::size_t written = 0;
      EXPECT_EQ(
          source.Take(reinterpret_cast<const unsigned char*>(part.data()), part.size(), written),
          0);
    }
    // Finish comes after the last piece and before the file is read back, since output may still
    // be held until then.
    EXPECT_EQ(source.Finish(), 0);
    // No conversion ran here; the struct is filled by hand so that Body can cut the page as in the
    // other tests.
    Conversion written;
    written.document = fake.FileData("C:\\WORK\\OUT.HTM");
    EXPECT_BYTES(Body(written), expected);
    EXPECT_NE(written.document.find("<title>Caf\u00E9 \uFFFD</title>"), std::string::npos);
  }
}

}  // namespace
}  // namespace talvo

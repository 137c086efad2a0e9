#include "htmlout/html_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "convert/markup_test_util.h"
#include "fake_platform.h"
#include "in_process.h"
#include "settings/conversion_settings.h"
#include "wpout/event_source.h"

namespace talvo {
namespace {

using testing::Conversion;
using testing::FakePlatform;
using testing::Hex;
using testing::RunConversion;

constexpr int kPage = 3;  // the harness's number for the page

// The page's head, with its title: the whole of it is checked once, in the
// first test; the others compare the body and the title.
std::string Head(const std::string& title) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" +
         title +
         "</title>\n<style>\n"
         "body{max-width:6.5in;margin:1in "
         "auto;padding:0 1em;font-family:\"Times New Roman\",Times,serif;font-size:12pt;"
         "line-height:1.2}\n"
         "p,h1,h2,h3,h4,h5,h6,ol,li{margin:0}\n"
         "h1,h2,h3,h4,h5,h6{font-size:1em;font-weight:bold}\n"
         "h1{font-size:1.2em}\n"
         ".num{display:inline-block;text-indent:0}\n"
         ".title,.centre{text-align:center}\n"
         ".double{line-height:2.4}\n"
         ".blank{min-height:1.2em}\n"
         ".blank.double{min-height:2.4em}\n"
         ".keep{break-inside:avoid}\n"
         "h1.keep,h2.keep,h3.keep,h4.keep,h5.keep,h6.keep{break-after:avoid}\n"
         ".tab{white-space:pre}\n"
         ".footnotes{margin-top:2em}\n"
         ".footnote-ref sup{line-height:0}\n"
         "</style>\n</head>\n<body>\n";
}
const std::string kEnd = "</body>\n</html>\n";

// A heading as the page shows it: h1 to h6, its number hanging one stop in
// front of the text; at tabs stops when headings are indented.
std::string H(int h, const std::string& number, const std::string& text, int tabs = 0,
              const std::string& attributes = "") {
  static const char* kMargins[] = {"0.5in", "1in",   "1.5in", "2in",  "2.5in",
                                   "3in",   "3.5in", "4in",   "4.5in"};
  std::string tag = "h" + std::to_string(h);
  return "<" + tag + attributes + " style=\"margin-left:" + kMargins[tabs] +
         ";text-indent:-0.5in\"><span class=\"num\" style=\"min-width:0.5in\">" + number +
         "</span>\u00A0" + text + "</" + tag + ">\n";
}
// A body paragraph whose five leading blanks became a tab.
std::string P(const std::string& text, const std::string& attributes = "") {
  return "<p" + attributes + " style=\"text-indent:0.5in\">" + text + "</p>\n";
}
std::string Ref(int n) {
  std::string k = std::to_string(n);
  return "<a href=\"#fn" + k + "\" class=\"footnote-ref\" id=\"fnref" + k +
         "\" role=\"doc-noteref\"><sup>" + k + "</sup></a>";
}
std::string Notes(const std::vector<std::string>& notes) {
  std::string out =
      "<section id=\"footnotes\" class=\"footnotes footnotes-end-of-document\" "
      "role=\"doc-endnotes\">\n<hr>\n<ol>\n";
  for (std::size_t i = 0; i < notes.size(); ++i) {
    std::string k = std::to_string(i + 1);
    out += "<li id=\"fn" + k + "\">\n<p>" + notes[i] + " <a href=\"#fnref" + k +
           "\" class=\"footnote-back\" role=\"doc-backlink\">\u21A9\uFE0E</a></p>\n</li>\n";
  }
  return out + "</ol>\n</section>\n";
}

std::string Body(const Conversion& c) {
  std::size_t from = c.document.find("<body>\n");
  std::size_t to = c.document.rfind(kEnd);
  if (from == std::string::npos || to == std::string::npos || to < from) return c.document;
  return c.document.substr(from + 7, to - from - 7);
}

TEST(HtmlPage, TheWholePageOfASmallOutline) {
  FakePlatform fake;
  Conversion c = RunConversion(
      fake,
      {".HEAD 1  Introduction", "     This is the text.", ".HEAD 2  Details", "     More text."},
      kPage);
  EXPECT_EQ(c.exitCode, 0);
  EXPECT_BYTES(c.document, Head("Introduction") + H(1, "I.", "Introduction") +
                               P("This is the text.") + H(2, "A.", "Details") + P("More text.") +
                               kEnd);
  // The run reads as a 5.0 run: DONE and no 4.2 warning.
  EXPECT_EQ(c.screen, "Beginning to read Structured File\n\aDONE\n");
  EXPECT_EQ(fake.OpenFileCount(), 0);
}

// The language setting names the page's language; without it the page
// names none.
TEST(HtmlPage, TheLanguageSettingIsThePagesLang) {
  FakePlatform fake;
  Conversion c = RunConversion(fake, {".HEAD 1  Titel"}, kPage,
                               [](ConversionSettings& s) { s.Language.Assign(AsBytes("de-CH")); });
  EXPECT_EQ(c.exitCode, 0);
  EXPECT_BYTES(c.document.substr(0, 48), "<!DOCTYPE html>\n<html lang=\"de-CH\">\n<head>\n<meta");
  EXPECT_BYTES(Body(c), H(1, "I.", "Titel"));
}

struct Case {
  const char* what;
  std::vector<std::string> lines;
  std::string body;
  std::function<void(ConversionSettings&)> adjust = {};
  std::string title = "";  // the page's title, escaped; not checked when empty
};

TEST(HtmlPage, OutlinesAsPages) {
  const std::string sub = "\xBF", up = "\xBE", on = "\xF4", off = "\xF5";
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
       [](ConversionSettings& s) { s.TextSpacing[MainText] = 2; }},
      {"body text indented to its heading",
       {".HEAD 1  Top heading", ".HEAD 2  Under it", "     Body text."},
       H(1, "I.", "Top heading") + H(2, "A.", "Under it", 1) +
           "<p style=\"margin-left:1in;text-indent:0.5in\">Body text.</p>\n",
       [](ConversionSettings& s) {
         s.HeadingsIndented = s.TextIndented[MainText] = true;
         s.NumberStyle = 0;
       }},
      {"footnotes: a numbered link in the text, the notes at the end",
       {".HEAD 1  With notes", "     See note@** Text of note.\\ and go on;", "a second@** Two",
        "lines.\\ here."},
       H(1, "I.", "With notes") +
           P("See note" + Ref(1) + " and go on;\na second" + Ref(2) + " here.") +
           Notes({"Text of note.", "Two\nlines."})},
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
       [](ConversionSettings& s) { s.ProtectHeadings[MainText] = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    Conversion page = RunConversion(fake, c.lines, kPage, c.adjust);
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_BYTES(Body(page), c.body);
    // Notes that fit in memory wait there: no scratch file is made.
    EXPECT_EQ(fake.LargestScratch(), 0u);
    if (!c.title.empty()) {
      EXPECT_NE(page.document.find("<title>" + c.title + "</title>"), std::string::npos);
    }
  }
}

// A long outline with a footnote in every paragraph: the page goes out in
// blocks as the conversion runs, the notes wait in a scratch file that is
// gone at the end, and every note comes back in its place.
TEST(HtmlPage, ALongOutlineIsWrittenAsItGoesAndKeepsEveryNote) {
  constexpr int kParagraphs = 3000;
  std::vector<std::string> lines = {".HEAD 1  Many notes"};
  std::string body = H(1, "I.", "Many notes");
  std::vector<std::string> notes;
  for (int k = 1; k <= kParagraphs; ++k) {
    std::string n = std::to_string(k);
    lines.push_back("     Paragraph " + n + "@** Note " + n + ".\\ goes on.");
    body += P("Paragraph " + n + Ref(k) + " goes on.");
    notes.push_back("Note " + n + ".");
  }
  body += Notes(notes);
  FakePlatform fake;
  Conversion page = RunConversion(fake, lines, kPage);
  EXPECT_EQ(page.exitCode, 0);
  EXPECT_BYTES(Body(page), body);
  int writes = 0;
  for (const std::string& entry : fake.FileLog()) writes += entry.rfind("write ", 0) == 0;
  EXPECT_GT(writes, 10);
  EXPECT_GT(fake.LargestScratch(), html::HtmlStream::kBufferBytes);
  EXPECT_EQ(fake.ScratchCount(), 0);
  EXPECT_EQ(fake.OpenFileCount(), 0);
}

// A write of the page that fails is a run-time error, as for a document,
// and the output that was there stays as it was.
TEST(HtmlPage, AFullDiskIsARunTimeError) {
  std::vector<std::string> lines = {".HEAD 1  Too much"};
  for (int k = 0; k < 2000; ++k) lines.push_back("     A paragraph of some length, again.");
  FakePlatform fake;
  Conversion page = RunConversion(fake, lines, kPage, [&fake](ConversionSettings&) {
    fake.AddFile(testing::kOutputName).limit = 20000;
  });
  EXPECT_EQ(page.exitCode, platform::dos::kShortWrite);
  EXPECT_EQ(page.document.size(), 0u);
}

// The page on 5.0 codes written by hand: an 8-bit character as its 5.0
// character, one that means nothing to libwpd, and a stream cut anywhere.
TEST(HtmlPage, CodesTakenInAnyPiecesGiveOnePage) {
  const std::string stream = Hex("D8 01 18 00 80 00") + std::string(18, '\0') +
                             Hex("18 00 01 D8 C2 00 00 00 00 00 00 00 00 00 C2") + "Caf" +
                             Hex("C0 29 01 C0") + " " + Hex("C0 05 00 C0") + "\n";
  const std::string expected = H(1, "I.", "Caf\u00E9 \uFFFD");
  for (std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{5}}) {
    SCOPED_TRACE(piece);
    FakePlatform fake;
    testing::StartFresh(fake);
    platform::FileHandle out = platform::kNoFile;
    ASSERT_EQ(fake.Open(AsBytes("C:\\WORK\\OUT.HTM"), platform::OpenMode::kCreate, out), 0);
    html::HtmlPage page(out, {});
    wp::EventSource source(page);
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      std::string part = stream.substr(at, piece);
      std::size_t written = 0;
      EXPECT_EQ(
          source.Take(reinterpret_cast<const unsigned char*>(part.data()), part.size(), written),
          0);
    }
    EXPECT_EQ(source.Finish(), 0);
    Conversion written;
    written.document = fake.FileData("C:\\WORK\\OUT.HTM");
    EXPECT_BYTES(Body(written), expected);
    EXPECT_NE(written.document.find("<title>Caf\u00E9 \uFFFD</title>"), std::string::npos);
  }
}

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
  testing::StartFresh(fake);
  platform::FileHandle out = platform::kNoFile;
  ASSERT_EQ(fake.Open(AsBytes("C:\\WORK\\OUT.HTM"), platform::OpenMode::kCreate, out), 0);
  html::HtmlPage page(out, {});
  page.StartDocument();
  events::Block block;
  // The first block's end puts the head out; the text after it is the
  // buffer's.
  page.StartBlock(block);
  page.Text(AsBytes("Title"));
  page.EndBlock();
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
  page.EndDocument();
  EXPECT_EQ(page.Error(), 0);
  Conversion written;
  written.document = fake.FileData("C:\\WORK\\OUT.HTM");
  EXPECT_BYTES(Body(written), expected);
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
  testing::StartFresh(fake);
  platform::FileHandle out = platform::kNoFile;
  ASSERT_EQ(fake.Open(AsBytes("C:\\WORK\\OUT.HTM"), platform::OpenMode::kCreate, out), 0);
  html::HtmlPage page(out, {});
  page.StartDocument();
  events::Block block;
  page.StartBlock(block);
  page.Text(AsBytes("Title"));
  page.EndBlock();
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
  page.EndDocument();
  EXPECT_EQ(page.Error(), 0);
  Conversion written;
  written.document = fake.FileData("C:\\WORK\\OUT.HTM");
  EXPECT_BYTES(Body(written), expected);
}

}  // namespace
}  // namespace talvo

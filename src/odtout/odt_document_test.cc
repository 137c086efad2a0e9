/*
 * Runs OdtDocument against a fake platform and checks the finished package. Make feeds a test's
 * events to a new document, reads the zip back and cuts two slices from content.xml: the paragraph
 * styles and the body. The tests compare these byte for byte, so the order of attributes counts as
 * well. Others look into styles.xml, meta.xml and the raw bytes of the file, or drive the document
 * past the limits of its style table and of its restarts of content.xml.
 */
#include "odtout/odt_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "event_blocks.h"
#include "fake_platform.h"
#include "zip_reader.h"

namespace talvo::odt {
namespace {

using events::Attribute;
using events::Block;
using events::BlockKind;
using events::Listener;
using testing::FakePlatform;
using testing::HeadingBlock;
using testing::ParagraphBlock;
using testing::Say;
using testing::ZipEntry;

class OdtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // OdtDocument reaches files through the platform layer, so the fake has to be installed before
    // a document is made.
    platform::Install(&fake_);
    fake_.AddFile("C:\\WORK\\OUT.ODT");
  }
  // Feeds the events between StartDocument and EndDocument and reads the
  // package back.
  void Make(const std::function<void(Listener&)>& events, int expectedError = 0) {
    // The ASSERT lines return from Make alone, not from the test that called it, so a test goes on
    // with whatever the members hold.
    platform::FileHandle out = platform::kNoFile;
    ASSERT_EQ(fake_.Open(AsBytes("C:\\WORK\\OUT.ODT"), platform::OpenMode::kCreate, out), 0);
    OdtDocument odt(out);
    odt.StartDocument();
    events(odt);
    odt.EndDocument();
    EXPECT_EQ(odt.Error(), expectedError);
    fake_.Close(out);
    // The document is still alive here, so it is EndDocument and not a destructor that must have
    // released both scratch files. The check comes before the early return and so covers failed
    // writes as well.
    EXPECT_EQ(fake_.ScratchCount(), 0);
    if (expectedError != 0) return;
    ASSERT_TRUE(testing::ReadZip(fake_.FileData("C:\\WORK\\OUT.ODT"), entries_));
    const std::string content = testing::EntryData(entries_, "content.xml");
    // Cuts from the first style named P and a number to the end of the automatic styles; a
    // document without blocks has none and gives an empty string.
    std::size_t stylesAt = content.find("<style:style style:name=\"P");
    std::size_t stylesEnd = content.find("</office:automatic-styles>");
    styles_ = stylesAt == std::string::npos ? "" : content.substr(stylesAt, stylesEnd - stylesAt);
    // 13 is the length of the tag searched for, so the slice begins behind it.
    std::size_t bodyAt = content.find("<office:text>") + 13;
    body_ = content.substr(bodyAt, content.find("</office:text>") - bodyAt);
  }

  FakePlatform fake_;
  std::vector<ZipEntry> entries_;
  std::string styles_;
  std::string body_;
};

// Paragraph style n with its parent and its properties.
std::string Style(int n, std::string_view parent, std::string_view properties) {
  // The properties must be listed in the order in which WriteStyle writes them: left margin, right
  // margin, indent, line height, then alignment and the keep attributes.
  return "<style:style style:name=\"P" + std::to_string(n) +
         "\" style:family=\"paragraph\" style:parent-style-name=\"" + std::string(parent) +
         "\"><style:paragraph-properties " + std::string(properties) + "/></style:style>";
}

// One row of the table: the events, and the exact bytes expected for the body and for the
// paragraph styles.
struct Case {
  const char* name;
  std::function<void(Listener&)> events;
  std::string body;
  std::string styles;
};

TEST_F(OdtTest, EventsBecomeTheBodyAndItsStyles) {
  // A layout with its stops at zero and a spacing of 1.
  const std::string plain =
      "fo:margin-left=\"0in\" fo:margin-right=\"0in\" fo:text-indent=\"0in\" "
      "fo:line-height=\"100%\"";
  const Case cases[] = {
      {"a heading and a paragraph; spaces that would collapse",
       [](Listener& l) {
         // The number stands at stop 0 and the left margin at stop 1, which gives a margin of
         // 0.5in and an indent of -0.5in.
         l.StartBlock(HeadingBlock(0, 0, 1));
         Say(l, "Rescuing");
         l.EndBlock();
         l.StartBlock(ParagraphBlock(1, 1));
         // The first blank opens the paragraph and would collapse, so it becomes text:s. Of the
         // two blanks in the middle the first stays a character and the second becomes text:s.
         Say(l, " Copy  it");
         l.Tab();
         // A tab counts as a space before, so the blank that follows it is written as text:s.
         Say(l, " now ");
         // The blank that ended the previous call is remembered, so this lone one becomes text:s
         // as well.
         Say(l, " ");
         l.EndBlock();
       },
       "<text:h text:style-name=\"P1\" text:outline-level=\"1\">Rescuing</text:h>"
       "<text:p text:style-name=\"P2\"><text:s/>Copy <text:s/>it<text:tab/><text:s/>now "
       "<text:s/></text:p>",
       Style(1, "Heading_20_1",
             "fo:margin-left=\"0.5in\" fo:margin-right=\"0in\" fo:text-indent=\"-0.5in\" "
             "fo:line-height=\"100%\"") +
           Style(2, "Standard",
                 "fo:margin-left=\"0.5in\" fo:margin-right=\"0in\" fo:text-indent=\"0in\" "
                 "fo:line-height=\"100%\"")},
      {"attributes hold across blocks; one style for one layout",
       [](Listener& l) {
         // No block is open yet: the attribute is only noted, and the span begins with the first
         // character, inside the paragraph.
         l.AttributeOn(Attribute::Bold);
         l.StartBlock(ParagraphBlock());
         Say(l, "a");
         // The span of a is closed and one for both attributes opened, since spans do not nest
         // here: T1 gives way to T3.
         l.AttributeOn(Attribute::Underline);
         Say(l, "b");
         l.AttributeOff(Attribute::Bold);
         Say(l, "c");
         l.EndBlock();
         // The same layout finds P1 again, so one style is declared for two paragraphs. Underline
         // is still on and gets a new span in this one.
         l.StartBlock(ParagraphBlock());
         Say(l, "d");
         l.AttributeOff(Attribute::Underline);
         l.AttributeOn(Attribute::Superscript);
         Say(l, "e");
         // With superscript on, subscript changes nothing in the style name, so e and f share one
         // T4 span. Once superscript goes off, g gets T8.
         l.AttributeOn(Attribute::Subscript);
         Say(l, "f");
         l.AttributeOff(Attribute::Superscript);
         Say(l, "g");
         l.AttributeOff(Attribute::Subscript);
         Say(l, "h");
         l.EndBlock();
       },
       "<text:p text:style-name=\"P1\"><text:span text:style-name=\"T1\">a</text:span>"
       "<text:span text:style-name=\"T3\">b</text:span>"
       "<text:span text:style-name=\"T2\">c</text:span></text:p>"
       "<text:p text:style-name=\"P1\"><text:span text:style-name=\"T2\">d</text:span>"
       "<text:span text:style-name=\"T4\">ef</text:span>"
       "<text:span text:style-name=\"T8\">g</text:span>h</text:p>",
       Style(1, "Standard", plain)},
      {"a footnote where it stands, its attributes its own",
       [](Listener& l) {
         l.StartBlock(ParagraphBlock());
         Say(l, "See");
         l.AttributeOn(Attribute::Bold);
         Say(l, "x");
         // The bold span closes ahead of the note, and the note's text starts without attributes.
         l.StartNote(1);
         // The stops are those of P1, but the note bit in the layout key sets the two apart, so
         // this paragraph gets P2 with Footnote as its parent.
         l.StartBlock(ParagraphBlock());
         Say(l, "Note  text");
         l.HardSpace();
         l.EndBlock();
         l.StartBlock(ParagraphBlock(1, 0));
         Say(l, "two");
         l.EndBlock();
         l.EndNote();
         // Bold comes back in a new span, and the blank after the note is written as text:s.
         Say(l, " more");
         l.AttributeOff(Attribute::Bold);
         l.EndBlock();
       },
       "<text:p text:style-name=\"P1\">See<text:span text:style-name=\"T1\">x</text:span>"
       "<text:note text:id=\"ftn1\" text:note-class=\"footnote\">"
       "<text:note-citation>1</text:note-citation><text:note-body>"
       "<text:p text:style-name=\"P2\">Note <text:s/>text\xC2\xA0</text:p>"
       "<text:p text:style-name=\"P3\">two</text:p>"
       "</text:note-body></text:note>"
       "<text:span text:style-name=\"T1\"><text:s/>more</text:span></text:p>",
       Style(1, "Standard", plain) + Style(2, "Footnote", plain) +
           Style(3, "Footnote",
                 "fo:margin-left=\"0in\" fo:margin-right=\"0in\" fo:text-indent=\"0.5in\" "
                 "fo:line-height=\"100%\"")},
      {"characters: escaped, hyphens, wrap points",
       [](Listener& l) {
         // The expected body is split after \x91 and after \xAD because the letters e and f that
         // follow are hex digits and would be read as part of the escape.
         l.StartBlock(ParagraphBlock());
         Say(l, "a<b&c>\"'");
         // A soft return that stands for a blank gives a plain one here, as a quote and not a
         // space comes before it. The one below with false writes nothing, so the hyphen and e
         // stay together.
         l.SoftReturn(true);
         Say(l, "d");
         l.HardHyphen();
         l.SoftReturn(false);
         Say(l, "e");
         l.SoftHyphen();
         Say(l, "f");
         l.EndBlock();
       },
       "<text:p text:style-name=\"P1\">a&lt;b&amp;c&gt;\"' d\xE2\x80\x91"
       "e\xC2\xAD"
       "f</text:p>",
       Style(1, "Standard", plain)},
      {"layout: a centred title, a blank line, a protected heading, indents",
       [](Listener& l) {
         Block title = ParagraphBlock();
         title.Kind = BlockKind::Title;
         title.Centred = true;
         l.StartBlock(title);
         Say(l, "My Title");
         l.EndBlock();
         // A block with no text still gives a paragraph, closed in its own tag. Its kind is part
         // of the layout key.
         Block blank;
         blank.Kind = BlockKind::Blank;
         l.StartBlock(blank);
         l.EndBlock();
         // Level 2 counts from 0, so it becomes outline level 3 with Heading_20_3 as parent. Left
         // stop 3 gives 1.5in, spacing 2 gives 200%, and only a protected heading also gets
         // keep-with-next.
         Block h = HeadingBlock(2, 2, 3);
         h.Right = 1;
         h.Spacing = 2;
         h.Protected = true;
         l.StartBlock(h);
         Say(l, "Deep");
         l.EndBlock();
         // First line at stop 4 and left margin at 3: an indent of one stop, 0.5in.
         l.StartBlock(ParagraphBlock(4, 3));
         Say(l, "Body");
         l.EndBlock();
       },
       "<text:p text:style-name=\"P1\">My Title</text:p><text:p text:style-name=\"P2\"/>"
       "<text:h text:style-name=\"P3\" text:outline-level=\"3\">Deep</text:h>"
       "<text:p text:style-name=\"P4\">Body</text:p>",
       Style(1, "Title", plain + " fo:text-align=\"center\"") + Style(2, "Standard", plain) +
           Style(3, "Heading_20_3",
                 "fo:margin-left=\"1.5in\" fo:margin-right=\"0.5in\" fo:text-indent=\"-0.5in\" "
                 "fo:line-height=\"200%\" fo:keep-together=\"always\" "
                 "fo:keep-with-next=\"always\"") +
           Style(4, "Standard",
                 "fo:margin-left=\"1.5in\" fo:margin-right=\"0in\" fo:text-indent=\"0.5in\" "
                 "fo:line-height=\"100%\"")},
      {"an empty document", [](Listener&) {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.events);
    EXPECT_BYTES(body_, c.body);
    EXPECT_BYTES(styles_, c.styles);
  }
}

TEST_F(OdtTest, ThePackageOpensWithItsTypeAndHoldsTheTitle) {
  Make([](Listener& l) {
    l.StartBlock(ParagraphBlock());
    Say(l, "A & B");
    l.EndBlock();
    // The title may come after the text, since meta.xml is written in EndDocument.
    l.DocumentTitle(AsBytes("A & B"));
  });
  const std::string& bytes = fake_.FileData("C:\\WORK\\OUT.ODT");
  // In a zip local header the length of the name stands at byte 26, that of the extra field at 28,
  // and the name at 30. The length passed to std::string keeps the zero bytes, where a plain
  // literal would end at the first.
  EXPECT_BYTES(bytes.substr(26, 4), std::string("\x08\0\0\0", 4));  // name 8, no extra
  // Stored without deflating, the type is readable right behind the name: 8 bytes of name and 39
  // of type make 47.
  EXPECT_BYTES(bytes.substr(30, 47), "mimetypeapplication/vnd.oasis.opendocument.text");
  std::vector<std::string> names;
  for (const ZipEntry& e : entries_) names.push_back(e.name);
  // The paragraph's new style made the document drop content.xml and begin it again, yet it is
  // listed once.
  EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "META-INF/manifest.xml", "content.xml",
                                             "styles.xml", "meta.xml"}));
  EXPECT_NE(testing::EntryData(entries_, "meta.xml").find("<dc:title>A &amp; B</dc:title>"),
            std::string::npos);

  Make([](Listener&) {});
  EXPECT_EQ(testing::EntryData(entries_, "meta.xml").find("dc:title"), std::string::npos);
}

// The outline style places each level's number where the first heading of
// that level has it; a level without a heading stands a stop deeper than the
// one above.
TEST_F(OdtTest, TheOutlineStyleNumbersEachLevelWhereItsHeadingsStand) {
  Make([](Listener& l) {
    // No EndBlock follows: the next StartBlock has to end this heading itself. The second heading
    // of the level, at stop 5, must not move the place this one set.
    l.StartBlock(HeadingBlock(2, 0, 1));
    Say(l, "x");
    l.StartBlock(HeadingBlock(2, 5, 6));
    Say(l, "y");
    l.EndBlock();
  });
  const std::string styles = testing::EntryData(entries_, "styles.xml");
  // Gives the expected entry for level n with its number at the given stop. The text stands one
  // stop further, at half an inch a stop: stop 0 gives 0.5in, stop 3 gives 2in.
  auto level = [](int n, std::string_view number, int stops) {
    std::string tab = std::to_string((stops + 1) / 2) + ((stops + 1) % 2 ? ".5in" : "in");
    return "<text:outline-level-style text:level=\"" + std::to_string(n) + "\" " +
           std::string(number) +
           "><style:list-level-properties text:list-level-position-and-space-mode=\"label-"
           "alignment\"><style:list-level-label-alignment text:label-followed-by=\"listtab\" "
           "text:list-tab-stop-position=\"" +
           tab + "\" fo:text-indent=\"-0.5in\" fo:margin-left=\"" + tab +
           "\"/></style:list-level-properties></text:outline-level-style>";
  };
  const std::string expected =
      level(1, "style:num-suffix=\".\" style:num-format=\"I\"", 0) +
      level(2, "style:num-suffix=\".\" style:num-format=\"A\"", 1) +
      level(3, "style:num-suffix=\".\" style:num-format=\"1\"", 0) +
      level(4, "style:num-suffix=\".\" style:num-format=\"a\"", 3) +
      level(5, "style:num-prefix=\"(\" style:num-suffix=\")\" style:num-format=\"1\"", 4) +
      level(6, "style:num-prefix=\"(\" style:num-suffix=\")\" style:num-format=\"a\"", 5) +
      level(7, "style:num-suffix=\")\" style:num-format=\"i\"", 6) +
      level(8, "style:num-suffix=\")\" style:num-format=\"a\"", 7);
  std::size_t at = styles.find("<text:outline-level-style");
  // substr throws for npos, so the test has to stop here if there is no outline style.
  ASSERT_NE(at, std::string::npos);
  EXPECT_BYTES(styles.substr(at, expected.size()), expected);
}

// Past the styles kept in memory, each new layout gets a style of its own:
// every style the text names is declared.
TEST_F(OdtTest, ManyLayoutsAllHaveTheirStyles) {
  Make([](Listener& l) {
    for (int round = 0; round < 2; ++round) {
      // The table stops taking layouts at 3072 of its 4096 slots, so 3500 leave 428 that are not
      // remembered.
      for (int i = 0; i < 3500; ++i) {
        l.StartBlock(ParagraphBlock(i, i));
        Say(l, "p");
        l.EndBlock();
      }
    }
  });
  std::set<std::string> declared;
  for (std::size_t at = 0; (at = styles_.find("style:name=\"", at)) != std::string::npos;) {
    at += 12;
    declared.insert(styles_.substr(at, styles_.find('"', at) - at));
  }
  // The first round declares 3500 styles. The second finds 3072 of them and declares the other 428
  // anew, which makes 3928.
  EXPECT_EQ(declared.size(), 3500u + 3500u - 3072u);
  std::size_t used = 0;
  for (std::size_t at = 0; (at = body_.find("text:style-name=\"", at)) != std::string::npos;) {
    at += 17;
    EXPECT_TRUE(declared.count(body_.substr(at, body_.find('"', at) - at)));
    ++used;
  }
  // Without this count the loop above would also pass if it found no paragraph.
  EXPECT_EQ(used, 7000u);
}

// content.xml is deflated as the text comes, begun again when a new style
// comes early and made at the end when one comes after megabytes of text:
// each way it lists every style ahead of the text.
TEST_F(OdtTest, AStyleThatComesLateStillStandsAheadOfTheText) {
  const std::string text(60, 'x');
  // 98 bytes a paragraph: 29 for the opening tag, 60 of text, 9 for the closing tag.
  const std::string early = "<text:p text:style-name=\"P1\">" + text + "</text:p>";
  const std::string expectedStyles =
      Style(1, "Standard",
            "fo:margin-left=\"0in\" fo:margin-right=\"0in\" fo:text-indent=\"0in\" "
            "fo:line-height=\"100%\"") +
      Style(2, "Standard",
            "fo:margin-left=\"0.5in\" fo:margin-right=\"0in\" fo:text-indent=\"0in\" "
            "fo:line-height=\"100%\"");
  // 3000 paragraphs are 294,000 bytes, within the 4 MiB allowed for beginning again; 60,000 are
  // 5,880,000, beyond it, so content.xml is then made in EndDocument.
  for (int before : {1, 3000, 60000}) {
    SCOPED_TRACE(std::to_string(before) + " paragraphs before the new style");
    Make([&](Listener& l) {
      for (int i = 0; i < before; ++i) {
        l.StartBlock(ParagraphBlock());
        Say(l, text.c_str());
        l.EndBlock();
      }
      l.StartBlock(ParagraphBlock(1, 1));
      Say(l, "late");
      l.EndBlock();
    });
    EXPECT_BYTES(styles_, expectedStyles);
    std::string expectedBody;
    for (int i = 0; i < before; ++i) expectedBody += early;
    expectedBody += "<text:p text:style-name=\"P2\">late</text:p>";
    // A mismatch prints the two sizes and not megabytes of text.
    EXPECT_TRUE(body_ == expectedBody)
        << body_.size() << " bytes, expected " << expectedBody.size();
    entries_.clear();
  }
}

TEST_F(OdtTest, AFailedWriteOfTheDocumentIsReported) {
  // The error is set on the package's own file, so the document meets it through package_, which
  // Error asks first.
  fake_.AddFile("C:\\WORK\\OUT.ODT").writeError = platform::dos::kWriteFault;
  Make(
      [](Listener& l) {
        l.StartBlock(ParagraphBlock());
        Say(l, "text");
        l.EndBlock();
      },
      platform::dos::kWriteFault);
}

}  // namespace
}  // namespace talvo::odt

#include "docxout/docx_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "event_blocks.h"
#include "fake_platform.h"
#include "zip_reader.h"

namespace talvo::docx {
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

class DocxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Install(&fake_);
    fake_.AddFile("C:\\WORK\\OUT.DOCX");
  }
  void Make(const std::function<void(Listener&)>& events, int expectedError = 0) {
    platform::FileHandle out = platform::kNoFile;
    ASSERT_EQ(fake_.Open(AsBytes("C:\\WORK\\OUT.DOCX"), platform::OpenMode::kCreate, out), 0);
    DocxDocument docx(out);
    docx.StartDocument();
    events(docx);
    docx.EndDocument();
    EXPECT_EQ(docx.Error(), expectedError);
    fake_.Close(out);
    EXPECT_EQ(fake_.ScratchCount(), 0);
    if (expectedError != 0) return;
    ASSERT_TRUE(testing::ReadZip(fake_.FileData("C:\\WORK\\OUT.DOCX"), entries_));
    const std::string document = testing::EntryData(entries_, "word/document.xml");
    std::size_t bodyAt = document.find("<w:body>") + 8;
    body_ = document.substr(bodyAt, document.find("<w:sectPr>") - bodyAt);
    const std::string notes = testing::EntryData(entries_, "word/footnotes.xml");
    const std::string separators = "<w:continuationSeparator/></w:r></w:p></w:footnote>";
    std::size_t notesAt = notes.find(separators) + separators.size();
    notes_ = notes.substr(notesAt, notes.find("</w:footnotes>") - notesAt);
  }

  FakePlatform fake_;
  std::vector<ZipEntry> entries_;
  std::string body_;
  std::string notes_;
};

// A paragraph: its properties and its runs.
std::string P(std::string_view properties, std::string_view runs) {
  return "<w:p>" +
         (properties.empty() ? std::string("<w:pPr/>")
                             : "<w:pPr>" + std::string(properties) + "</w:pPr>") +
         std::string(runs) + "</w:p>";
}
std::string Ind(int left, int right, std::string_view first) {
  return "<w:ind w:left=\"" + std::to_string(left) + "\" w:right=\"" + std::to_string(right) +
         "\" " + std::string(first) + "/>";
}
std::string T(std::string_view text) {
  return "<w:t xml:space=\"preserve\">" + std::string(text) + "</w:t>";
}
const std::string kFlush;  // a paragraph at the margin has no indents
const std::string kMark =
    "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/></w:r>";

struct Case {
  const char* name;
  std::function<void(Listener&)> events;
  std::string body;
  std::string notes;
};

TEST_F(DocxTest, EventsBecomeParagraphsRunsAndNotes) {
  const Case cases[] = {
      {"a heading and a paragraph; spaces kept",
       [](Listener& l) {
         l.StartBlock(HeadingBlock(0, 0, 1));
         Say(l, "Rescuing");
         l.EndBlock();
         l.StartBlock(ParagraphBlock(1, 1));
         Say(l, " Copy  it");
         l.Tab();
         Say(l, " now");
         l.EndBlock();
       },
       P("<w:pStyle w:val=\"Heading1\"/>" + Ind(720, 0, "w:hanging=\"720\""),
         "<w:r>" + T("Rescuing") + "</w:r>") +
           P(Ind(720, 0, "w:firstLine=\"0\""),
             "<w:r>" + T(" Copy  it") + "<w:tab/>" + T(" now") + "</w:r>"),
       ""},
      {"attributes hold across paragraphs",
       [](Listener& l) {
         l.AttributeOn(Attribute::Bold);
         l.StartBlock(ParagraphBlock());
         Say(l, "a");
         l.AttributeOn(Attribute::Underline);
         Say(l, "b");
         l.AttributeOff(Attribute::Bold);
         l.EndBlock();
         l.StartBlock(ParagraphBlock());
         Say(l, "c");
         l.AttributeOff(Attribute::Underline);
         l.AttributeOn(Attribute::Superscript);
         Say(l, "d");
         l.AttributeOff(Attribute::Superscript);
         l.AttributeOn(Attribute::Subscript);
         Say(l, "e");
         l.AttributeOff(Attribute::Subscript);
         Say(l, "f");
         l.EndBlock();
       },
       P(kFlush, "<w:r><w:rPr><w:b/></w:rPr>" + T("a") +
                     "</w:r><w:r><w:rPr><w:b/><w:u w:val=\"single\"/></w:rPr>" + T("b") +
                     "</w:r>") +
           P(kFlush, "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr>" + T("c") +
                         "</w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>" + T("d") +
                         "</w:r><w:r><w:rPr><w:vertAlign w:val=\"subscript\"/></w:rPr>" + T("e") +
                         "</w:r><w:r>" + T("f") + "</w:r>"),
       ""},
      {"footnotes: referenced where they stand, their text in footnotes.xml",
       [](Listener& l) {
         l.StartBlock(ParagraphBlock());
         Say(l, "See");
         l.AttributeOn(Attribute::Bold);
         Say(l, "x");
         l.StartNote(1);
         l.StartBlock(ParagraphBlock());
         Say(l, "Note  text");
         l.HardSpace();
         l.EndBlock();
         l.StartBlock(ParagraphBlock(1, 0));
         Say(l, "two");
         l.EndBlock();
         l.EndNote();
         Say(l, " more");
         l.AttributeOff(Attribute::Bold);
         l.StartNote(2);
         l.EndNote();
         l.EndBlock();
       },
       P(kFlush, "<w:r>" + T("See") + "</w:r><w:r><w:rPr><w:b/></w:rPr>" + T("x") +
                     "</w:r><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr>"
                     "<w:footnoteReference w:id=\"1\"/></w:r><w:r><w:rPr><w:b/></w:rPr>" +
                     T(" more") +
                     "</w:r><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr>"
                     "<w:footnoteReference w:id=\"2\"/></w:r>"),
       "<w:footnote w:id=\"1\">" +
           P("<w:pStyle w:val=\"FootnoteText\"/>" + kFlush,
             kMark + "<w:r>" + T("Note  text\xC2\xA0") + "</w:r>") +
           P("<w:pStyle w:val=\"FootnoteText\"/>" + Ind(0, 0, "w:firstLine=\"720\""),
             "<w:r>" + T("two") + "</w:r>") +
           "</w:footnote><w:footnote w:id=\"2\">" +
           P("<w:pStyle w:val=\"FootnoteText\"/>" + kFlush, kMark) + "</w:footnote>"},
      {"characters: escaped, hyphens, wrap points",
       [](Listener& l) {
         l.StartBlock(ParagraphBlock());
         Say(l, "a<b&c>\"'");
         l.SoftReturn(true);
         Say(l, "d");
         l.HardHyphen();
         l.SoftReturn(false);
         Say(l, "e");
         l.SoftHyphen();
         Say(l, "f");
         l.EndBlock();
       },
       P(kFlush, "<w:r>" + T("a&lt;b&amp;c&gt;\"' d") + "<w:noBreakHyphen/>" + T("e") +
                     "<w:softHyphen/>" + T("f") + "</w:r>"),
       ""},
      {"layout: a centred title, a blank line, a protected heading, indents",
       [](Listener& l) {
         Block title = ParagraphBlock();
         title.Kind = BlockKind::Title;
         title.Centred = true;
         l.StartBlock(title);
         Say(l, "My Title");
         l.EndBlock();
         Block blank;
         blank.Kind = BlockKind::Blank;
         l.StartBlock(blank);
         l.EndBlock();
         Block h = HeadingBlock(2, 2, 3);
         h.Right = 1;
         h.Spacing = 2;
         h.Protected = true;
         l.StartBlock(h);
         Say(l, "Deep");
         l.EndBlock();
         l.StartBlock(ParagraphBlock(4, 3));
         Say(l, "Body");
         l.EndBlock();
       },
       P("<w:pStyle w:val=\"Title\"/>" + kFlush + "<w:jc w:val=\"center\"/>",
         "<w:r>" + T("My Title") + "</w:r>") +
           P(kFlush, "") +
           P("<w:pStyle w:val=\"Heading3\"/><w:keepNext/><w:keepLines/>"
             "<w:spacing w:line=\"480\" w:lineRule=\"auto\"/>" +
                 Ind(2160, 720, "w:hanging=\"720\""),
             "<w:r>" + T("Deep") + "</w:r>") +
           P(Ind(2160, 0, "w:firstLine=\"720\""), "<w:r>" + T("Body") + "</w:r>"),
       ""},
      {"an empty document", [](Listener&) {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.events);
    EXPECT_BYTES(body_, c.body);
    EXPECT_BYTES(notes_, c.notes);
  }
}

TEST_F(DocxTest, ThePackageHoldsEveryPartAndTheTitle) {
  Make([](Listener& l) {
    l.StartBlock(ParagraphBlock());
    Say(l, "A & B");
    l.EndBlock();
    l.DocumentTitle(AsBytes("A & B"));
  });
  std::vector<std::string> names;
  for (const ZipEntry& e : entries_) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "[Content_Types].xml", "_rels/.rels", "word/document.xml",
                       "word/footnotes.xml", "word/_rels/document.xml.rels", "word/styles.xml",
                       "word/numbering.xml", "word/settings.xml", "docProps/core.xml"}));
  EXPECT_NE(
      testing::EntryData(entries_, "docProps/core.xml").find("<dc:title>A &amp; B</dc:title>"),
      std::string::npos);
  Make([](Listener&) {});
  EXPECT_EQ(testing::EntryData(entries_, "docProps/core.xml").find("dc:title"), std::string::npos);
}

// One numbering for the heading styles, each level placed where the first
// heading of that level stands; a level without a heading a stop deeper than
// the one above.
TEST_F(DocxTest, TheNumberingNumbersEachLevelWhereItsHeadingsStand) {
  Make([](Listener& l) {
    l.StartBlock(HeadingBlock(2, 0, 1));
    Say(l, "x");
    l.StartBlock(HeadingBlock(2, 5, 6));
    Say(l, "y");
    l.EndBlock();
  });
  auto level = [](int i, std::string_view format, std::string_view text, int first) {
    std::string n = std::to_string(i);
    return "<w:lvl w:ilvl=\"" + n + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
           std::string(format) + "\"/><w:pStyle w:val=\"Heading" + std::to_string(i + 1) +
           "\"/><w:lvlText w:val=\"" + std::string(text) +
           "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:tabs><w:tab w:val=\"num\" w:pos=\"" +
           std::to_string((first + 1) * 720) + "\"/></w:tabs><w:ind w:left=\"" +
           std::to_string((first + 1) * 720) + "\" w:hanging=\"720\"/></w:pPr></w:lvl>";
  };
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"multilevel\"/>" +
      level(0, "upperRoman", "%1.", 0) + level(1, "upperLetter", "%2.", 1) +
      level(2, "decimal", "%3.", 0) + level(3, "lowerLetter", "%4.", 3) +
      level(4, "decimal", "(%5)", 4) + level(5, "lowerLetter", "(%6)", 5) +
      level(6, "lowerRoman", "%7)", 6) + level(7, "lowerLetter", "%8)", 7) +
      "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
      "</w:numbering>\n";
  EXPECT_BYTES(testing::EntryData(entries_, "word/numbering.xml"), expected);
}

TEST_F(DocxTest, AFailedWriteOfTheDocumentIsReported) {
  fake_.AddFile("C:\\WORK\\OUT.DOCX").limit = 10;
  Make(
      [](Listener& l) {
        l.StartBlock(ParagraphBlock());
        Say(l, "text");
        l.EndBlock();
      },
      platform::dos::kShortWrite);
}

}  // namespace
}  // namespace talvo::docx

#include "convert/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "convert/markup_test_util.h"
#include "in_process.h"
#include "settings/conversion_settings.h"

namespace talvo {
namespace {

using testing::Conversion;
using testing::FakePlatform;
using testing::Hex;
using testing::RunConversion;

// The codes of the conversion, written out from their byte tables.
std::string Z(std::size_t n) {
  return std::string(n, '\0');
}
std::string Byte(int b) {
  return std::string(1, static_cast<char>(b));
}

std::string Number42(int level) {
  return Hex("EF") + Byte(level) + Z(15) + Hex("EF");
}
const std::string kIndent42 = Hex("CC 00 00 CC");
const std::string kEndIndent42 = Hex("DE 00 00 DE");
const std::string kCentre42 = Hex("C3 00 00 00 C3");

std::string Number50(int level) {
  return Hex("D8 01 18 00") + Byte(level) + Z(19) + Hex("18 00 01 D8");
}
// The codes with positions: from the margin (1,200) to the first stop.
const std::string kIndent50 = testing::Indent50(1200, 1800);
const std::string kEndIndent50 = testing::EndOfIndent50(1800);
const std::string kTab50 = testing::Tab50(1800);
using testing::kCentre50;
const std::string kPrefix =
    Hex("FF 57 50 43 42 00 00 00 01 0A 00 00 00 00 00 00 FB FF 05 00 32 00 00 00 00 00") + Z(40);

const std::vector<std::string> kFourLines = {".HEAD 1  Introduction", "     This is the text.",
                                             ".HEAD 2  Details", "     More text."};

TEST(Driver, FourLineExampleInBothVersions) {
  FakePlatform fake;
  Conversion c42 = RunConversion(fake, kFourLines, 1);
  EXPECT_EQ(c42.exitCode, 0);
  EXPECT_BYTES(c42.document, Number42(0x80) + kIndent42 + "Introduction\n" + kEndIndent42 +
                                 "\tThis is the text.\n" + Number42(0x81) + kIndent42 +
                                 "Details\n" + kEndIndent42 + "\tMore text.\n");
  // The conversion says only that it reads; "DONE" and the warning are the
  // shell's.
  EXPECT_EQ(fake.Screen(), "Beginning to read Structured File\n");
  EXPECT_EQ(fake.OpenFileCount(), 0);

  Conversion c50 = RunConversion(fake, kFourLines, 2);
  EXPECT_EQ(c50.exitCode, 0);
  EXPECT_BYTES(c50.document, kPrefix + Number50(0x80) + kIndent50 + "Introduction\n" +
                                 kEndIndent50 + kTab50 + "This is the text.\n" + Number50(0x81) +
                                 kIndent50 + "Details\n" + kEndIndent50 + kTab50 + "More text.\n");
  EXPECT_EQ(fake.Screen(), "Beginning to read Structured File\n");
}

// Double-spaced text, single-spaced headings: none before the first heading,
// 2 before the first paragraph after each heading, 1 before a later heading.
TEST(Driver, SpacingChangesOnlyWhereTheSpacingDiffers) {
  FakePlatform fake;
  Conversion c = RunConversion(
      fake,
      {".HEAD 1  One", "     Para one.", "     Para two.", ".HEAD 1  Two", "     Para three."}, 1,
      [](ConversionSettings& s) { s.TextSpacing[Context::MainText] = 2; });
  EXPECT_BYTES(c.document, Number42(0x80) + kIndent42 + "One\n" + kEndIndent42 +
                               Hex("C1 00 04 C1") + "\tPara one.\n" + "\tPara two.\n" +
                               Hex("C1 00 02 C1") + Number42(0x80) + kIndent42 + "Two\n" +
                               kEndIndent42 + Hex("C1 00 04 C1") + "\tPara three.\n");
}

// Style A: the level byte is the level; tabs for the level go in front of
// the number, and, with indented text, in front of the paragraph's indent.
// A level below 0 writes no tabs and keeps its low 8 bits.
TEST(Driver, IndentedHeadingsInBothVersions) {
  const std::vector<std::string> lines = {".HEAD 1  Top", ".HEAD 3  Deep", " Text.",
                                          ".HEAD 0  Below"};
  auto indented = [](ConversionSettings& s) {
    s.HeadingsIndented = true;
    s.TextIndented[Context::MainText] = true;
    s.NumberStyle = 0;
  };
  FakePlatform fake;
  Conversion c42 = RunConversion(fake, lines, 1, indented);
  EXPECT_BYTES(c42.document, Number42(0) + kIndent42 + "Top\n" + kEndIndent42 + "\t\t" +
                                 Number42(2) + kIndent42 + "Deep\n" + kEndIndent42 + "\t\t" +
                                 kIndent42 + "Text.\n" + kEndIndent42 + Number42(0xFF) + kIndent42 +
                                 "Below\n" + kEndIndent42);

  // In 5.0 each tab goes to the next stop, and the indent after the number
  // or the tabs to the stop after that, which its end names.
  Conversion c50 = RunConversion(fake, lines, 2, indented);
  const std::string twoTabs = testing::Tab50(1800) + testing::Tab50(2400);
  const std::string deepIndent = testing::Indent50(2400, 3000);
  const std::string deepEnd = testing::EndOfIndent50(3000);
  EXPECT_BYTES(c50.body, Number50(0) + kIndent50 + "Top\n" + kEndIndent50 + twoTabs + Number50(2) +
                             deepIndent + "Deep\n" + deepEnd + twoTabs + deepIndent + "Text.\n" +
                             deepEnd + Number50(0xFF) + kIndent50 + "Below\n" + kEndIndent50);
}

// A first heading at level 0 makes it a title, unless a title was denied;
// then levels are kept as read.
TEST(Driver, LevelZeroForcesATitleUnlessDenied) {
  FakePlatform fake;
  Conversion title = RunConversion(fake, {".HEAD 0   The Title", ".HEAD 1  First"}, 1);
  EXPECT_BYTES(title.document,
               "The Title\n" + Number42(0x80) + kIndent42 + "First\n" + kEndIndent42);

  Conversion denied = RunConversion(fake, {".HEAD 0  Zero", ".HEAD 1  One"}, 1,
                                    [](ConversionSettings& s) { s.TitleDenied = true; });
  EXPECT_BYTES(denied.document, Number42(0x80) + kIndent42 + "Zero\n" + kEndIndent42 +
                                    Number42(0x81) + kIndent42 + "One\n" + kEndIndent42);
}

TEST(Driver, CentredTitleLinesEndWithHardReturnAndEndOfCentre) {
  const std::vector<std::string> lines = {".HEAD 0   Annual Report", "of the Club", "",
                                          ".HEAD 1  Start"};
  auto centred = [](ConversionSettings& s) {
    s.TitleFirst = true;
    s.CenterTitle = true;
  };
  FakePlatform fake;
  Conversion c42 = RunConversion(fake, lines, 1, centred);
  EXPECT_BYTES(c42.document, kCentre42 + "Annual Report\n\x83" + kCentre42 + "of the Club\n\x83" +
                                 "\n" + Number42(0x80) + kIndent42 + "Start\n" + kEndIndent42);

  // Double-spaced headings: the title is double-spaced, and so is the first
  // heading, without a second spacing code.
  Conversion c50 = RunConversion(fake, lines, 2, [&](ConversionSettings& s) {
    centred(s);
    s.TextSpacing[Context::MainText] = 2;
    s.HeadingSpacing = 2;
  });
  EXPECT_BYTES(c50.body, Hex("D0 02 08 00 00 00 00 02 08 00 02 D0") + kCentre50 +
                             "Annual Report\n\x83" + kCentre50 + "of the Club\n\x83" + "\n" +
                             Number50(0x80) + kIndent50 + "Start\n" + kEndIndent50);
}

TEST(Driver, FileEndingInsideTheTitleStillFinishes) {
  auto centred = [](ConversionSettings& s) {
    s.TitleFirst = true;
    s.CenterTitle = true;
  };
  FakePlatform fake;
  Conversion inTitle = RunConversion(fake, {".HEAD 0   Only a title"}, 1, centred);
  EXPECT_EQ(inTitle.exitCode, 0);
  EXPECT_BYTES(inTitle.document, kCentre42 + "Only a title\n\x83");

  Conversion inBlanks = RunConversion(fake, {".HEAD 0   T", "", ""}, 1, centred);
  EXPECT_EQ(inBlanks.exitCode, 0);
  EXPECT_BYTES(inBlanks.document, kCentre42 + "T\n\x83\n\n");
}

struct PieceCase {
  const char* name;
  std::vector<std::string> lines;
  bool centredTitle;
  std::string (*expected)(int version);
};

// A piece of one character in front of a footnote is text like any other:
// translated, and the start of its paragraph. Only a line's end code alone
// is written as it is. An empty piece writes nothing, in the title's blank
// lines too; the title line cut to nothing still gives its hard return.
TEST(Driver, PiecesCutAtAFootnoteAreWrittenAsText) {
  using testing::Footnote;
  using testing::Heading;
  const std::vector<PieceCase> cases = {
      {"a hard-space marker",
       {".HEAD 1  H", "", "\xFA@** n\\ x"},
       false,
       [](int v) { return Heading(v, "H") + "\n" + Hex("A0") + Footnote(v, "n") + " x\n"; }},
      {"an underline-off marker",
       {".HEAD 1  H", "", "\xF4under", "\xF5@** n\\"},
       false,
       [](int v) {
         std::string on = v == 2 ? Hex("C3 0E C3") : Hex("94");
         std::string off = v == 2 ? Hex("C4 0E C4") : Hex("95");
         return Heading(v, "H") + "\n" + on + "under\r" + off + Footnote(v, "n") + "\n";
       }},
      {"one character begins a paragraph",
       {".HEAD 1  H", "", "@L1", "x@** n\\ y"},
       false,
       [](int v) {
         return Heading(v, "H") + "\n" + (v == 2 ? kIndent50 : kIndent42) + "x" + Footnote(v, "n") +
                " y\n" + (v == 2 ? kEndIndent50 : kEndIndent42);
       }},
      {"one character after the title",
       {".HEAD 0   Title", "", "\xFA@** n\\ x", ".HEAD 1  Head"},
       true,
       [](int v) {
         return (v == 2 ? kCentre50 : kCentre42) + "Title\n\x83" + "\n" + Hex("A0") +
                Footnote(v, "n") + " x\n" + Heading(v, "Head");
       }},
      {"an empty footnote after the title",
       {".HEAD 0   Title", "", "@** \\x", ".HEAD 1  Head"},
       true,
       [](int v) {
         return (v == 2 ? kCentre50 : kCentre42) + "Title\n\x83" + "\n" + Footnote(v, "") + "x\n" +
                Heading(v, "Head");
       }},
      {"a title line cut to nothing",
       {".HEAD 0", ".HEAD 1  Head"},
       true,
       // Appended: "\n" + a temporary string draws a false -Wrestrict from GCC 12.
       [](int v) { return std::string("\n").append(Heading(v, "Head")); }},
  };
  FakePlatform fake;
  for (int version : {1, 2}) {
    for (const PieceCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (version == 2 ? " (5.0)" : " (4.2)"));
      Conversion conv = RunConversion(fake, c.lines, version, [&](ConversionSettings& s) {
        s.TitleFirst = c.centredTitle;
        s.CenterTitle = c.centredTitle;
      });
      EXPECT_EQ(conv.exitCode, 0);
      EXPECT_BYTES(conv.body, c.expected(version));
    }
  }
}

// A body line past 255 characters goes on as lines of its paragraph, with
// soft returns, a word longer than a line straight on; the paragraph's
// closing codes follow its last piece.
TEST(Driver, ALongLineGoesOnAsLinesOfItsParagraph) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "abcd ";
  const std::vector<std::string> lines = {".HEAD 1  H", "", "@L1", words + "end.",
                                          std::string(300, 'x')};
  std::string first, second;
  for (int i = 0; i < 50; ++i) first += "abcd ";
  for (int i = 0; i < 9; ++i) second += "abcd ";
  const std::string body = first + "abcd\r" + second + "end.\r" + std::string(300, 'x') + "\n";
  FakePlatform fake;
  Conversion c42 = RunConversion(fake, lines, 1);
  EXPECT_EQ(c42.messages, "");
  EXPECT_BYTES(c42.body, testing::Heading42("H") + "\n" + kIndent42 + body + kEndIndent42);
  Conversion c50 = RunConversion(fake, lines, 2);
  EXPECT_BYTES(c50.body, testing::Heading50("H") + "\n" + kIndent50 + body + kEndIndent50);
}

// Nine characters keep only the end code, which is written as it is, and the
// heading closes after the next paragraph; eight close at once.
TEST(Driver, HeadingLinesOfNineAndEightCharacters) {
  FakePlatform fake;
  Conversion c =
      RunConversion(fake, {".HEAD 1  Top", ".HEAD 2 x", "Body", ".HEAD 2 ", ".HEAD 1  End"}, 1);
  EXPECT_EQ(c.exitCode, 0);
  EXPECT_BYTES(c.document, Number42(0x80) + kIndent42 + "Top\n" + kEndIndent42 + Number42(0x81) +
                               kIndent42 + "\rBody\n" + kEndIndent42 + Number42(0x81) + kIndent42 +
                               kEndIndent42 + Number42(0x80) + kIndent42 + "End\n" + kEndIndent42);
}

// A heading followed by 700 paragraphs of 96 bytes each: the flush point of
// 65,536 pending bytes is passed once, after the 683rd paragraph
// (28 + 683 x 96 = 65,596 bytes).
std::vector<std::string> ParagraphsThen(const std::string& last) {
  std::vector<std::string> lines = {".HEAD 1  A"};
  for (int i = 0; i < 700; ++i) lines.push_back("     " + std::string(94, 'y'));
  lines.push_back(last);
  return lines;
}

// A stop leaves no document behind, even of what was written out before it:
// the output takes the document only at the normal end.
TEST(Driver, FatalStopsLeaveNoDocument) {
  FakePlatform fake;
  const std::vector<std::string> onlyTheInput = {testing::kInputName};
  Conversion notStructured = RunConversion(fake, {"Hello", ".HEAD 1  A"}, 2);
  EXPECT_EQ(notStructured.exitCode, 3);
  EXPECT_EQ(notStructured.messages, "Input is not a structured file.\n\a\a\a\n");
  EXPECT_EQ(fake.Files(), onlyTheInput);

  Conversion badLevel = RunConversion(fake, {".HEAD 1  A", ".HEAD x  Bad"}, 2);
  EXPECT_EQ(badLevel.exitCode, 3);
  EXPECT_EQ(badLevel.messages, "\aerror reading level number\n\a\a\a\n");
  EXPECT_EQ(fake.Files(), onlyTheInput);

  // Past the flush point: 683 paragraphs had been written out.
  Conversion tooDeep = RunConversion(fake, ParagraphsThen(".HEAD 8  Deep"), 1);
  EXPECT_EQ(tooDeep.exitCode, 3);
  EXPECT_EQ(tooDeep.messages, "\atoo many outline levels\n\a\a\a\n");
  EXPECT_EQ(fake.Files(), onlyTheInput);

  // Level 8 is 7 after the subtraction: too deep for 4.2, not for 5.0.
  Conversion deep50 = RunConversion(fake, ParagraphsThen(".HEAD 8  Deep"), 2);
  EXPECT_EQ(deep50.exitCode, 0);
  Conversion tooDeep50 = RunConversion(fake, {".HEAD 1  A", ".HEAD 10 Deep"}, 2);
  EXPECT_EQ(tooDeep50.exitCode, 3);
}

// Thousands of paragraphs: every write but the last carries at least 65,536
// bytes, and the document is whole and in order.
TEST(Driver, LongDocumentCrossesTheFlushPointManyTimes) {
  std::vector<std::string> lines = {".HEAD 1  A"};
  std::string expected = Number42(0x80) + kIndent42 + "A\n" + kEndIndent42;
  for (int i = 0; i < 3000; ++i) {
    std::string text =
        "Paragraph " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 200), 'z');
    lines.push_back("     " + text);
    expected += "\t" + text + "\n";
  }
  FakePlatform fake;
  Conversion c = RunConversion(fake, lines, 1);
  EXPECT_EQ(c.exitCode, 0);
  EXPECT_BYTES(c.document, expected);

  std::vector<std::size_t> writes;
  for (const std::string& entry : fake.FileLog()) {
    if (entry.rfind("write ", 0) == 0) writes.push_back(std::stoul(entry.substr(6)));
  }
  ASSERT_GT(writes.size(), 4u);
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
    EXPECT_GE(writes[i], 65536u) << "write " << i;
    EXPECT_LT(writes[i], 65536u + 300u) << "write " << i;
  }
}

}  // namespace
}  // namespace talvo

#include "convert/footnotes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "convert/markup_test_util.h"
#include "convert/reader.h"
#include "in_process.h"
#include "pending_output.h"
#include "settings/conversion_settings.h"
#include "wpout/document.h"
#include "wpout/footnote_codes.h"
#include "wpout/output_buffer.h"

namespace talvo {
namespace {

using testing::Hex;

const std::string kStart42 = Hex("E2 00 00 00 01 01 01 01 FF 00 00 8D");

std::string Word(int n) {
  std::string w;
  w += static_cast<char>(n & 0xFF);
  w += static_cast<char>((n >> 8) & 0xFF);
  return w;
}
// The 5.0 start and end codes with the footnote length n; the start code
// also carries the note's number.
std::string Start50(int n, int number = 1) {
  return Hex("D6 00") + Word(n) + Hex("00") + Word(number) +
         Hex("00 C8 00 00 00 00 00 00 00 00 00 00 8D");
}
std::string End50(int n) {
  return Word(n) + Hex("00 D6");
}

struct Piece {
  Context context;
  std::string text;
  bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& p, std::ostream* os) {
  *os << "{" << int(p.context) << ", " << ::testing::PrintToString(p.text) << "}";
}

class FootnoteStepTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(false); }

  // A fresh document and settings, writing 5.0 or 4.2.
  void Restart(bool wp50) {
    testing::StartFresh(fake_);
    doc_.emplace();
    doc_->Format = wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
    s_ = ConversionSettings{};
    s_.Format = wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
    context_ = Context::MainText;
  }

  // The step on pending, and the footnote code it asks for written, as the
  // driver writes it; 4.2 ends a footnote at E2h in the text.
  Stop Step(Str255& pending, Str255& remainder, std::int32_t lineNumber) {
    FootnoteCode code = FootnoteCode::kNone;
    Stop stop = HandleFootnoteDelimiters(context_, doc_->Wp50() ? 0 : 0xE2, pending, remainder,
                                         lineNumber, code);
    if (code == FootnoteCode::kStart) OpenFootnote(*doc_);
    if (code == FootnoteCode::kEnd) CloseFootnote(*doc_);
    return stop;
  }

  // Hands the line out in pieces as the reader does, each piece appended to
  // the output as the driver would write it.
  std::vector<Piece> HandOut(const std::string& line) {
    Str255 pending(line);
    Str255 remainder;
    std::vector<Piece> pieces;
    for (;;) {
      EXPECT_FALSE(Step(pending, remainder, 1));
      pieces.push_back({context_, std::string(pending.view())});
      doc_->Buffer.AppendText(pending);
      if (remainder.empty()) return pieces;
      pending = remainder;
    }
  }

  testing::FakePlatform fake_;
  std::optional<Document> doc_;
  ConversionSettings s_;
  Context context_ = Context::MainText;
};

struct StepCase {
  const char* name;
  std::string line;
  std::vector<Piece> pieces42;
  std::string output42;
  std::vector<Piece> pieces50;
  std::string output50;
};

TEST_F(FootnoteStepTest, CutsTheLineAtEachDelimiter) {
  const std::string e2 = Hex("E2");
  const std::vector<StepCase> cases = {
      {"an empty footnote",
       "a@** \\b",
       {{Context::MainText, "a"}, {Context::Footnote, ""}, {Context::MainText, e2 + "b"}},
       "a" + kStart42 + e2 + "b",
       {{Context::MainText, "a"}, {Context::Footnote, ""}, {Context::MainText, "b"}},
       "a" + Start50(20) + End50(20) + "b"},
      {"two footnotes on one line",
       "a@** one\\b@** two\\c",
       {{Context::MainText, "a"},
        {Context::Footnote, "one"},
        {Context::MainText, e2 + "b"},
        {Context::Footnote, "two"},
        {Context::MainText, e2 + "c"}},
       "a" + kStart42 + "one" + e2 + "b" + kStart42 + "two" + e2 + "c",
       {{Context::MainText, "a"},
        {Context::Footnote, "one"},
        {Context::MainText, "b"},
        {Context::Footnote, "two"},
        {Context::MainText, "c"}},
       "a" + Start50(23) + "one" + End50(23) + "b" + Start50(23, 2) + "two" + End50(23) + "c"},
      {"a footnote right behind another",
       "a@** one\\@** two\\",
       {{Context::MainText, "a"},
        {Context::Footnote, "one"},
        {Context::MainText, e2},
        {Context::Footnote, "two"},
        {Context::MainText, e2}},
       "a" + kStart42 + "one" + e2 + kStart42 + "two" + e2,
       {{Context::MainText, "a"},
        {Context::Footnote, "one"},
        {Context::MainText, ""},
        {Context::Footnote, "two"},
        {Context::MainText, ""}},
       "a" + Start50(23) + "one" + End50(23) + Start50(23, 2) + "two" + End50(23)},
      {"a backslash in main text",
       "a\\b",
       {{Context::MainText, "a\\b"}},
       "a\\b",
       {{Context::MainText, "a\\b"}},
       "a\\b"},
      {"the tag alone at the line end",
       "a@**",
       {{Context::MainText, "a"}, {Context::Footnote, ""}},
       "a" + kStart42,
       {{Context::MainText, "a"}, {Context::Footnote, ""}},
       "a" + Start50(0)},
  };
  for (bool wp50 : {false, true}) {
    for (const StepCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (wp50 ? " (5.0)" : " (4.2)"));
      Restart(wp50);
      EXPECT_EQ(HandOut(c.line), wp50 ? c.pieces50 : c.pieces42);
      EXPECT_BYTES(testing::PendingOutput(doc_->Buffer), wp50 ? c.output50 : c.output42);
    }
  }
}

TEST_F(FootnoteStepTest, SecondOpeningDelimiterStops) {
  struct Case {
    Context context;
    const char* line;
  };
  for (Case c :
       {Case{Context::MainText, "@** one @** two"}, Case{Context::Footnote, "more @** nested"}}) {
    SCOPED_TRACE(c.line);
    Restart(false);
    fake_.ClearScreenLog();
    context_ = c.context;
    Str255 pending(c.line);
    Str255 remainder;
    EXPECT_EQ(testing::RunUntilStop([&] { return Step(pending, remainder, 1234); }), 3);
    EXPECT_EQ(fake_.Screen(),
              "\aMissing footnote delimiter at or before\n"
              "line 1234 in structured file. Aborting.\n"
              "\a\a\a\n");
  }
}

TEST_F(FootnoteStepTest, LengthCheckStopsPast65535) {
  Restart(true);
  Str255 pending("@** ");
  Str255 remainder;
  EXPECT_FALSE(Step(pending, remainder, 12));
  // 16 bytes of the start code and 4 of the end code count as well.
  std::string text(65535 - 20, 'x');
  doc_->Buffer.AppendText(AsBytes(text));
  EXPECT_EQ(OpenFootnoteLength(*doc_), 65535);
  auto check = [&] { return CheckFootnoteLength(*doc_, context_, 12); };
  EXPECT_EQ(testing::RunUntilStop(check), -1);
  doc_->Buffer.AppendText(AsBytes("y"));
  EXPECT_EQ(testing::RunUntilStop(check), 3);
  EXPECT_EQ(fake_.Screen(),
            "\aFootnote too long at or before line 12 in structured file. Aborting.\n\a\a\a\n");
}

TEST_F(FootnoteStepTest, LengthCheckLeaves42AndMainTextAlone) {
  context_ = Context::Footnote;  // 4.2 footnotes carry no length
  doc_->Buffer.AppendText(AsBytes(std::string(70000, 'x')));
  auto check = [&] { return CheckFootnoteLength(*doc_, context_, 12); };
  EXPECT_EQ(testing::RunUntilStop(check), -1);
  s_.Format = doc_->Format = OutputFormat::Wp50;
  context_ = Context::MainText;
  EXPECT_EQ(testing::RunUntilStop(check), -1);
  EXPECT_EQ(fake_.Screen(), "");
}

// Whole documents through the reader and the driver.
class FootnoteDocumentTest : public ::testing::TestWithParam<int> {
 protected:
  int Version() const { return GetParam(); }
  bool Wp50() const { return GetParam() == 2; }
  testing::Conversion Convert(const std::vector<std::string>& lines) {
    return testing::RunConversion(fake_, lines, Version());
  }
  testing::FakePlatform fake_;
};

INSTANTIATE_TEST_SUITE_P(BothVersions, FootnoteDocumentTest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 2 ? "Wp50" : "Wp42"; });

TEST_P(FootnoteDocumentTest, FootnoteInsideALine) {
  // The line goes on a paragraph, as a footnote mark usually does.
  auto c = Convert({".HEAD 1  Notes", "", "Words", "See note@** Text of note.\\ and go on."});
  EXPECT_EQ(c.exitCode, 0);
  std::string head = testing::Heading(Version(), "Notes") + "\n" + "Words\r" + "See note";
  if (Wp50()) {
    // 16 + 13 + 4 bytes.
    EXPECT_BYTES(c.body, head + Start50(0x21) + "Text of note." + End50(0x21) + " and go on.\n");
  } else {
    EXPECT_BYTES(c.body, head + kStart42 + "Text of note." + Hex("E2") + " and go on.\n");
  }
}

TEST_P(FootnoteDocumentTest, EightBitTextAroundAndInsideAFootnote) {
  // The 4.2 end code (E2h) that takes the backslash's place is a code; the
  // same byte in the text is a character, which a 4.2 footnote cannot hold.
  auto c = Convert({".HEAD 1  Notes", "",
                    "Caf\x82@** M\x81ller \xE2\\\xA4"
                    "a \xE2."});
  EXPECT_EQ(c.exitCode, 0);
  std::string head = testing::Heading(Version(), "Notes") + "\n" + "Caf";
  if (Wp50()) {
    std::string note = "M" + Hex("C0 47 01 C0") + "ller " + Hex("C0 06 08 C0");
    EXPECT_BYTES(c.body, head + Hex("C0 29 01 C0") + Start50(16 + 14 + 4) + note + End50(34) +
                             Hex("C0 39 01 C0") + "a " + Hex("C0 06 08 C0") + ".\n");
    EXPECT_EQ(c.messages, "");
  } else {
    std::string note = "M" + Hex("E1 81 E1") + "ller ";
    EXPECT_BYTES(c.body, head + Hex("E1 82 E1") + kStart42 + note + Hex("E2 E1 A4 E1") + "a " +
                             Hex("E1 E2 E1") + ".\n");
    EXPECT_EQ(c.messages, "A 4.2 footnote cannot hold the character E2h; it was left out.\n");
  }
}

// The codes around paragraphs, in the version of the run. In 5.0: a tab
// from the margin, and one behind an indent, which moves from the margin to
// the first stop, the margin that its end names.
struct ParagraphCodes {
  std::string tab, tabAfterIndent, indent, leftRight, endIndent, protectOn, protectOff;
};
const ParagraphCodes kParagraph42 = {"\t",
                                     "\t",
                                     Hex("CC 00 00 CC"),
                                     Hex("E0 00 0A E0"),
                                     Hex("DE 00 00 DE"),
                                     Hex("EC 00 00 EC"),
                                     Hex("EC 01 00 EC")};
const ParagraphCodes kParagraph50 = {
    testing::Tab50(1800),          testing::Tab50(2400),
    testing::Indent50(1200, 1800), testing::Indent50(1200, 1800, true),
    testing::EndOfIndent50(1800),  Hex("C5 00 00 00 C5"),
    Hex("C5 01 00 00 C5")};

struct PieceDocumentCase {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(ConversionSettings&)> adjust;
  std::string (*expected)(int version, const ParagraphCodes& k);
};

// The text in front of a footnote, and the footnote text, go on the line's
// paragraph: its closing codes follow the line's last piece, which ends the
// paragraph as any line does, even when that piece is only the end code.
TEST_P(FootnoteDocumentTest, PiecesLeaveTheirParagraphOpen) {
  using testing::Footnote;
  using testing::Heading;
  const std::vector<PieceDocumentCase> cases = {
      {"a paragraph's first line",
       {".HEAD 1  Notes", "", "     Body@** Note.\\ after"},
       {},
       [](int v, const ParagraphCodes& k) {
         return Heading(v, "Notes") + "\n" + k.tab + "Body" + Footnote(v, "Note.") + " after\n";
       }},
      {"a protected heading",
       {".HEAD 1  Intro", ".HEAD 1  Title@** note\\ rest", "", "Body"},
       [](ConversionSettings& s) { s.ProtectHeadings[Context::MainText] = true; },
       [](int v, const ParagraphCodes& k) {
         return k.protectOn + Heading(v, "Intro") + k.protectOff + k.protectOn +
                Heading(v, "Title" + Footnote(v, "note") + " rest") + k.protectOff + "\n" +
                "Body\n";
       }},
      {"indented text",
       {".HEAD 1  Notes", "", "     Body@** Note.\\ after"},
       [](ConversionSettings& s) { s.TextIndented[Context::MainText] = true; },
       [](int v, const ParagraphCodes& k) {
         return Heading(v, "Notes") + "\n" + k.indent + k.tabAfterIndent + "Body" +
                Footnote(v, "Note.") + " after\n" + k.endIndent;
       }},
      {"a command indent",
       {".HEAD 1  Notes", "", "@R1", "     Body@** Note.\\ after"},
       {},
       [](int v, const ParagraphCodes& k) {
         return Heading(v, "Notes") + "\n" + k.leftRight + k.tabAfterIndent + "Body" +
                Footnote(v, "Note.") + " after\n" + k.endIndent;
       }},
      // In 5.0 nothing but the end code is left behind the backslash.
      {"footnotes at line ends",
       {".HEAD 1  Notes", "", "@L1", "One.@** n\\", "goes on.@** m\\", "", "     Next."},
       {},
       [](int v, const ParagraphCodes& k) {
         return Heading(v, "Notes") + "\n" + k.indent + "One." + Footnote(v, "n") + "\r" +
                "goes on." + Footnote(v, "m", 2) + "\n" + k.endIndent + "\n" + k.indent +
                k.tabAfterIndent + "Next.\n" + k.endIndent;
       }},
  };
  for (const PieceDocumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto conv = testing::RunConversion(fake_, c.lines, Version(), c.adjust);
    EXPECT_EQ(conv.exitCode, 0);
    EXPECT_BYTES(conv.body, c.expected(Version(), Wp50() ? kParagraph50 : kParagraph42));
  }
}

TEST_P(FootnoteDocumentTest, FootnoteOverSeveralLinesIsTranslatedAsFootnoteText) {
  auto c = Convert({".HEAD 1  Notes", "",
                    "Text@** Note \xF4"
                    "begins",
                    "and a-b", "to\xF5 here.\\ After."});
  EXPECT_EQ(c.exitCode, 0);
  std::string head = testing::Heading(Version(), "Notes") + "\n" + "Text";
  if (Wp50()) {
    // 16 + 15 ("Note ", 3, "begins", 0D) + 8 + 11 + 4 bytes.
    EXPECT_BYTES(c.body, head + Start50(54) + "Note " + Hex("C3 0E C3") + "begins\r" + "and a" +
                             Hex("A9") + "b\r" + "to" + Hex("C4 0E C4") + " here." + End50(54) +
                             " After.\n");
  } else {
    EXPECT_BYTES(c.body, head + kStart42 + "Note " + Hex("94") + "begins\r" + "and a" + Hex("A9") +
                             "b\r" + "to" + Hex("95") + " here." + Hex("E2") + " After.\n");
  }
}

TEST_P(FootnoteDocumentTest, FileEndingInsideAFootnoteClosesIt) {
  auto c = Convert({".HEAD 1  Notes", "", "Start@** note text"});
  EXPECT_EQ(c.exitCode, 0);
  std::string head = testing::Heading(Version(), "Notes") + "\n" + "Start";
  if (Wp50()) {
    EXPECT_BYTES(c.body, head + Start50(30) + "note text\n" + End50(30));
  } else {
    EXPECT_BYTES(c.body, head + kStart42 + "note text\n" + Hex("E2"));
  }
}

TEST_P(FootnoteDocumentTest, NestedOpeningDelimiterNamesItsLine) {
  auto c = Convert(
      {".HEAD 1  Notes", "", "One.", "", "Text@** Note begins", "and goes", "on @** here", "more"});
  EXPECT_EQ(c.exitCode, 3);
  EXPECT_EQ(c.messages,
            "\aMissing footnote delimiter at or before\n"
            "line 6 in structured file. Aborting.\n"
            "\a\a\a\n");
  // Nothing of the buffer is written out; 5.0 keeps only its prefix.
  EXPECT_EQ(c.body, "");
}

std::vector<std::string> LongFootnote(int lines) {
  std::vector<std::string> file = {".HEAD 1  Long", "", "Start@** Long note begins"};
  for (int i = 0; i < lines; ++i) file.push_back(std::string(200, 'x'));
  file.push_back("\\ end.");
  return file;
}

TEST(LongFootnoteTest, Wp50FootnotePastTheBufferIsWrittenWhole) {
  // Thirty paragraphs of ten lines (60,330 bytes) stay pending in front of
  // the footnote; then eight paragraphs of ten lines inside one footnote: the
  // paragraph ends inside it pass 65,536 pending bytes, yet nothing is
  // written out until the end code is in.
  std::vector<std::string> file = {".HEAD 1  Long", ""};
  std::string front;
  for (int i = 0; i < 300; ++i) {
    file.push_back(std::string(200, 'w'));
    front += std::string(200, 'w') + (i % 10 == 9 ? "\n\n" : "\r");
    if (i % 10 == 9) file.push_back("");
  }
  file.push_back("Start@** Long note begins");
  std::string group;
  for (int i = 0; i < 80; ++i) {
    file.push_back(std::string(200, 'x'));
    group += std::string(200, 'x') + (i % 10 == 9 ? "\n\n" : "\r");
    if (i % 10 == 9) file.push_back("");
  }
  file.push_back("\\end.");
  testing::FakePlatform fake;
  auto c = testing::RunConversion(fake, file, 2);
  EXPECT_EQ(c.exitCode, 0);
  // 16 + "Long note begins" and 0D + 8 paragraphs of 2,011 bytes + 4.
  const int length = 16 + 17 + 8 * 2011 + 4;
  EXPECT_BYTES(c.body, testing::Heading50("Long") + "\n" + front + "Start" + Start50(length) +
                           "Long note begins\r" + group + End50(length) + "end.\n");
  // The prefix, everything through the end code in one block at the first
  // flush point after it, then the last line at the document end.
  std::vector<std::string> writes;
  for (const std::string& op : fake.FileLog()) {
    if (op.rfind("write ", 0) == 0) writes.push_back(op);
  }
  EXPECT_EQ(writes, (std::vector<std::string>{
                        "write 66", "write " + std::to_string(c.body.size() - 5), "write 5"}));
}

TEST(LongFootnoteTest, Wp42FootnoteIsWrittenOutAtItsParagraphEnds) {
  // A 4.2 footnote ends at a byte and carries no length, so a paragraph end
  // inside it is a flush point like any other: forty paragraphs of ten lines
  // (80,400 bytes) go out in part before the note's end code.
  std::vector<std::string> file = {".HEAD 1  Long", "", "Start@** Long note begins"};
  for (int i = 0; i < 400; ++i) {
    file.push_back(std::string(200, 'x'));
    if (i % 10 == 9) file.push_back("");
  }
  file.push_back("\\end.");
  testing::FakePlatform fake;
  auto c = testing::RunConversion(fake, file, 1);
  EXPECT_EQ(c.exitCode, 0);
  const std::size_t end = c.body.rfind('\xE2');
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(c.body.substr(end),
            "\xE2"
            "end.\n");
  std::vector<std::size_t> writes;
  for (const std::string& op : fake.FileLog()) {
    if (op.rfind("write ", 0) == 0) writes.push_back(std::stoul(op.substr(6)));
  }
  ASSERT_GE(writes.size(), 2u);
  EXPECT_GE(writes[0], static_cast<std::size_t>(kFlushThreshold));
  EXPECT_LT(writes[0], end);
}

TEST(LongFootnoteTest, Wp50FootnoteStartsWithThePendingBytesWrittenOut) {
  // One paragraph of 330 long lines (66,330 bytes), so no paragraph end has
  // written it out.
  std::vector<std::string> file = {".HEAD 1  Long", ""};
  std::string before = testing::Heading50("Long") + "\n";
  for (int i = 0; i < 330; ++i) {
    file.push_back(std::string(200, 'y'));
    before += std::string(200, 'y') + "\r";
  }
  file.push_back("end@** note\\ after.");
  before += "end";
  testing::FakePlatform fake;
  auto c = testing::RunConversion(fake, file, 2);
  EXPECT_EQ(c.exitCode, 0);
  std::string after = Start50(24) + "note" + End50(24) + " after.\n";
  EXPECT_BYTES(c.body, before + after);
  std::vector<std::string> writes;
  for (const std::string& op : fake.FileLog()) {
    if (op.rfind("write ", 0) == 0) writes.push_back(op);
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"write 66", "write " + std::to_string(before.size()),
                                              "write " + std::to_string(after.size())}));
}

TEST(LongFootnoteTest, Wp50FootnotePast65535Stops) {
  testing::FakePlatform fake;
  auto c = testing::RunConversion(fake, LongFootnote(330), 2);
  EXPECT_EQ(c.exitCode, 3);
  // The 326th line of x carries the length to 65,563; the check before the
  // next line finds it, with the 327th line (line 329) in reserve.
  EXPECT_EQ(c.messages,
            "\aFootnote too long at or before line 329 in structured file. Aborting.\n"
            "\a\a\a\n");
  EXPECT_EQ(c.body, "");
}

}  // namespace
}  // namespace talvo

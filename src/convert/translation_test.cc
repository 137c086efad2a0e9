#include "convert/translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "convert/driver.h"
#include "convert/reader.h"
#include "in_process.h"
#include "pending_output.h"
#include "settings/conversion_settings.h"

namespace talvo {
namespace {

using testing::Hex;

const std::string kTab50 = Hex("C1 00 00 00 00 00 00 00 C1");
const std::string kOn42 = Hex("94");
const std::string kOff42 = Hex("95");
const std::string kOn50 = Hex("C3 0E C3");
const std::string kOff50 = Hex("C4 0E C4");

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::StartFresh(fake_); }

  std::string Translate(const std::string& in, bool wp50, Context context = Context::MainText,
                        bool startsWithFootnoteEnd = false) {
    settings_.Format = wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
    LineText line(AsBytes(in));
    TranslateLine(translation_, settings_, context, line, startsWithFootnoteEnd, room_);
    return std::string(line.view());
  }

  // A fresh start: the fake and the translation's state as a new run has them.
  void Restart() {
    testing::StartFresh(fake_);
    translation_ = TranslationState{};
    settings_ = ConversionSettings{};
  }

  testing::FakePlatform fake_;
  TranslationState translation_;
  ConversionSettings settings_;
  OutputBuffer room_;  // the scratch room of TranslateLine; nothing is written out of it
};

struct MarkerCase {
  const char* name;
  std::string in;
  std::string wp42;
  std::string wp50;
};

TEST_F(TranslationTest, MarkersInBothVersions) {
  const std::vector<MarkerCase> cases = {
      {"hyphen inside a word", "a-b 1-2\r", "a" + Hex("A9") + "b 1" + Hex("A9") + "2\r",
       "a" + Hex("A9") + "b 1" + Hex("A9") + "2\r"},
      {"hyphens next to blanks", "a - b -c d- e\n", "a - b -c d- e\n", "a - b -c d- e\n"},
      {"run of two", "a--b\r", "a--b\r", "a--b\r"},
      {"run of three", "a---b\r", "a---b\r", "a---b\r"},
      {"run of five", "a-----b\r", "a-----b\r", "a-----b\r"},
      {"hyphen at line start", "-a\r", "-a\r", "-a\r"},
      {"hyphen before the return code", "word-\r", "word" + Hex("A9") + "\r",
       "word" + Hex("A9") + "\r"},
      {"hyphen ending a piece", "word-", "word-", "word-"},
      {"@- is a soft hyphen", "ab@-cd\r", "ab" + Hex("AC") + "cd\r", "ab" + Hex("AC") + "cd\r"},
      {"@-- keeps the @ and two hyphens", "ab@--cd\r", "ab@--cd\r", "ab@--cd\r"},
      {"F6 is a plain hyphen",
       "a\xF6"
       "b\r",
       "a-b\r", "a-b\r"},
      {"F7 is a soft hyphen",
       "a\xF7"
       "b\r",
       "a" + Hex("AC") + "b\r", "a" + Hex("AC") + "b\r"},
      {"01h comes out as a hyphen",
       "a\x01"
       "b\r",
       "a-b\r", "a-b\r"},
      {"section signs", "\x15 5 \xE8\r", Hex("E1 15 E1") + " 5 " + Hex("E1 15 E1") + "\r",
       Hex("C0 06 04 C0") + " 5 " + Hex("C0 06 04 C0") + "\r"},
      {"paragraph signs", "\x14\xE3\r", Hex("E1 14 E1 E1 14 E1") + "\r",
       Hex("C0 05 04 C0 C0 05 04 C0") + "\r"},
      {"special signs not replaced twice", "\x15\x14\xE8\xE3",
       Hex("E1 15 E1 E1 14 E1 E1 15 E1 E1 14 E1"),
       Hex("C0 06 04 C0 C0 05 04 C0 C0 06 04 C0 C0 05 04 C0")},
      {"bold",
       "\x9D"
       "bold\x9C\r",
       "\x9D"
       "bold\x9C\r",
       Hex("C3 0C C3") + "bold" + Hex("C4 0C C4") + "\r"},
      {"tab inside the text", "a\tb\r", "a\tb\r", "a" + kTab50 + "b\r"},
      {"hyphen behind a tab", "\t-a\r", "\t" + Hex("A9") + "a\r", kTab50 + Hex("A9") + "a\r"},
      {"hard space",
       "a\xFA"
       "b\r",
       "a" + Hex("A0") + "b\r", "a" + Hex("A0") + "b\r"},
      {"empty line", "", "", ""},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_BYTES(Translate(c.in, false), c.wp42);
    EXPECT_BYTES(Translate(c.in, true), c.wp50);
  }
}

// Each scenario is a sequence of lines in their contexts, from fresh state.
struct UnderlineLine {
  Context context;
  std::string in;
  std::string wp42;  // written with kOn42/kOff42
  std::string wp50;
};
struct UnderlineScenario {
  const char* name;
  std::vector<UnderlineLine> lines;
  bool mainOpenAfter;
  bool footnoteOpenAfter;
};

TEST_F(TranslationTest, UnderlinesBalancedAcrossLinesAndContexts) {
  const std::vector<UnderlineScenario> scenarios = {
      {"a span on one line",
       {{Context::MainText, "\xF4text\xF5\r", kOn42 + "text" + kOff42 + "\r",
         kOn50 + "text" + kOff50 + "\r"}},
       false,
       false},
      {"open on one line, closed on the next",
       {{Context::MainText,
         "\xF4"
         "a\r",
         kOn42 + "a\r", kOn50 + "a\r"},
        {Context::MainText, "b\xF5 c\r", "b" + kOff42 + " c\r", "b" + kOff50 + " c\r"}},
       false,
       false},
      {"left open, the next line opens again",
       {{Context::MainText,
         "\xF4"
         "a\r",
         kOn42 + "a\r", kOn50 + "a\r"},
        {Context::MainText,
         "\xF4"
         "b\xF5\r",
         kOff42 + kOn42 + "b" + kOff42 + "\r", kOff50 + kOn50 + "b" + kOff50 + "\r"}},
       false,
       false},
      {"a close while closed",
       {{Context::MainText,
         "a\xF5"
         "b\r",
         "a" + kOn42 + kOff42 + "b\r", "a" + kOn50 + kOff50 + "b\r"}},
       false,
       false},
      {"several codes out of step on one line",
       {{Context::MainText,
         "\xF4"
         "a\xF4"
         "b\xF5"
         "c\xF5\r",
         kOn42 + "a" + kOff42 + kOn42 + "b" + kOff42 + "c" + kOn42 + kOff42 + "\r",
         kOn50 + "a" + kOff50 + kOn50 + "b" + kOff50 + "c" + kOn50 + kOff50 + "\r"}},
       false,
       false},
      {"a footnote keeps its own flag",
       {{Context::MainText, "\xF4main\r", kOn42 + "main\r", kOn50 + "main\r"},
        {Context::Footnote, "note\xF5\r", "note" + kOn42 + kOff42 + "\r",
         "note" + kOn50 + kOff50 + "\r"},
        {Context::Footnote, "\xF4open", kOn42 + "open", kOn50 + "open"},
        {Context::MainText, "more\xF5\r", "more" + kOff42 + "\r", "more" + kOff50 + "\r"}},
       false,
       true},
      {"raw 94h and 95h count as codes",
       {{Context::MainText,
         "\x94"
         "a\x95\x95\r",
         kOn42 + "a" + kOff42 + kOn42 + kOff42 + "\r",
         kOn50 + "a" + kOff50 + kOn50 + kOff50 + "\r"}},
       false,
       false},
  };
  for (bool wp50 : {false, true}) {
    for (const UnderlineScenario& s : scenarios) {
      SCOPED_TRACE(std::string(s.name) + (wp50 ? " (5.0)" : " (4.2)"));
      Restart();
      for (const UnderlineLine& line : s.lines) {
        EXPECT_BYTES(Translate(line.in, wp50, line.context), wp50 ? line.wp50 : line.wp42);
      }
      EXPECT_EQ(translation_.UnderlineOpen[Context::MainText], s.mainOpenAfter);
      EXPECT_EQ(translation_.UnderlineOpen[Context::Footnote], s.footnoteOpenAfter);
    }
  }
}

TEST_F(TranslationTest, UnderlineCharactersComeFromTheSettings) {
  settings_.UnderlineOnChar = '~';
  settings_.UnderlineOffChar = '^';
  // F4h and F5h are then characters of their own.
  EXPECT_BYTES(Translate("~a^ \xF4\xF5\r", false),
               kOn42 + "a" + kOff42 + " " + Hex("E1 F4 E1 E1 F5 E1") + "\r");
  EXPECT_BYTES(Translate("~a^ \xF4\xF5\r", true),
               kOn50 + "a" + kOff50 + " " + Hex("C0 00 07 C0 C0 01 07 C0") + "\r");

  // 8-bit underline characters that the translation's own codes hold (E1h
  // in the IBM character code, C3h in 5.0 attribute codes) leave those
  // codes whole.
  settings_.UnderlineOnChar = 0xE1;
  settings_.UnderlineOffChar = 0xC3;
  const std::string in =
      "\x15\xE1"
      "a\xC3\x82\x9D"
      "b\x9C\r";
  EXPECT_BYTES(Translate(in, false), Hex("E1 15 E1") + kOn42 + "a" + kOff42 + Hex("E1 82 E1 9D") +
                                         "b" + Hex("9C") + "\r");
  EXPECT_BYTES(Translate(in, true), Hex("C0 06 04 C0") + kOn50 + "a" + kOff50 + Hex("C0 29 01 C0") +
                                        Hex("C3 0C C3") + "b" + Hex("C4 0C C4") + "\r");
}

constexpr Script kBase = Script::kBaseLine;
constexpr Script kSub = Script::kSubscriptOpen;
constexpr Script kSup = Script::kSuperscriptOpen;

struct ScriptCase {
  Script stateBefore;
  unsigned char marker;
  std::string code;
  Script stateAfter;
  std::string message;
};

TEST_F(TranslationTest, ScriptTableFor50) {
  const std::vector<ScriptCase> cases = {
      {kBase, 0xBE, Hex("C3 05 C3"), kSup, ""},
      {kBase, 0xBF, Hex("C3 06 C3"), kSub, ""},
      {kSub, 0xBE, Hex("C4 06 C4"), kBase, ""},
      {kSub, 0xBF, "", kSub, "Double Subscripting.  Probable error. Check file.\n"},
      {kSup, 0xBF, Hex("C4 05 C4"), kBase, ""},
      {kSup, 0xBE, "", kSup, "DoubleSuperscipring. Probably error. Check file.\n"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << static_cast<int>(c.stateBefore) << ", marker "
                                      << std::hex << int(c.marker));
    Restart();
    fake_.ClearScreenLog();
    translation_.ScriptState = c.stateBefore;
    std::string in = "x";
    in += static_cast<char>(c.marker);
    EXPECT_BYTES(Translate(in + "y\r", true), "x" + c.code + "y\r");
    EXPECT_EQ(translation_.ScriptState, c.stateAfter);
    EXPECT_EQ(fake_.Screen(), c.message);
  }
}

TEST_F(TranslationTest, ScriptsScanFromTheStartEachPass) {
  EXPECT_BYTES(Translate("x\xBE"
                         "2\xBF a\xBF"
                         "i\xBE\xBE\r",
                         true),
               "x" + Hex("C3 05 C3") + "2" + Hex("C4 05 C4") + " a" + Hex("C3 06 C3") + "i" +
                   Hex("C4 06 C4") + Hex("C3 05 C3") + "\r");
  EXPECT_EQ(translation_.ScriptState, kSup);
  EXPECT_EQ(fake_.Screen(), "");
}

TEST_F(TranslationTest, ScriptOpenedInMainTextClosesInAFootnote) {
  EXPECT_BYTES(Translate("E = mc\xBE"
                         "2\r",
                         true, Context::MainText),
               "E = mc" + Hex("C3 05 C3") + "2\r");
  EXPECT_BYTES(Translate("\xBF note\r", true, Context::Footnote), Hex("C4 05 C4") + " note\r");
  EXPECT_EQ(translation_.ScriptState, kBase);
}

TEST_F(TranslationTest, HalfLineMarkersPassThroughIn42) {
  EXPECT_BYTES(Translate("a\xBE\xBE"
                         "b\xBF\xBF\r",
                         false),
               "a\xBE\xBE"
               "b\xBF\xBF\r");
  EXPECT_EQ(translation_.ScriptState, kBase);
  EXPECT_EQ(fake_.Screen(), "");
}

TEST_F(TranslationTest, EveryTranslationIsMadeInFullWhateverTheLength) {
  // 236 characters and ten section signs: every sign becomes its code.
  std::string in = std::string(236, 'a') + std::string(10, '\x15') + "\xFA\r";
  std::string signs;
  for (int i = 0; i < 10; ++i) signs += Hex("C0 06 04 C0");
  EXPECT_BYTES(Translate(in, true), std::string(236, 'a') + signs + Hex("A0") + "\r");

  // 254 characters needing two inserted underline codes.
  std::string a(125, 'a');
  std::string b(125, 'b');
  in = "\xF5" + a + "\xF4" + b + "\xF4\r";
  EXPECT_BYTES(Translate(in, false), kOn42 + kOff42 + a + kOn42 + b + kOff42 + kOn42 + "\r");
  Restart();
  EXPECT_BYTES(Translate(in, true), kOn50 + kOff50 + a + kOn50 + b + kOff50 + kOn50 + "\r");

  // A 255-character line whose half-line marker becomes a 3-byte code.
  std::string c(253, 'c');
  EXPECT_BYTES(Translate(c + "\xBE\r", true), c + Hex("C3 05 C3") + "\r");
}

TEST_F(TranslationTest, TheWorstLinesFitTheLineStorage) {
  // The longest code for one character is the 5.0 tab code.
  std::string tabs(255, '\t');
  std::string out = Translate(tabs + "\r", true);
  ASSERT_EQ(out.size(), 255u * 9 + 1);
  std::string expected;
  for (int i = 0; i < 255; ++i) expected += kTab50;
  EXPECT_BYTES(out, expected + "\r");

  // Underline-on markers while underlining is open: each after the first
  // gets an underline-off in front of it.
  Restart();
  expected = kOn50;
  for (int i = 1; i < 255; ++i) expected += kOff50 + kOn50;
  EXPECT_BYTES(Translate(std::string(255, '\xF4') + "\r", true), expected + "\r");

  // 8-bit characters, and half-line markers in turn.
  std::string boxes;
  for (int i = 0; i < 255; ++i) boxes += Hex("C0 08 03 C0");  // C4h, a horizontal line
  EXPECT_BYTES(Translate(std::string(255, '\xC4') + "\r", true), boxes + "\r");
}

// Every byte from 80h up that is no marker is a character of code page 437.
// 4.2 writes it as the IBM character E1 xx E1; 5.0 as the WordPerfect
// character (set, character) that is the same character.
// A line that begins with the 4.2 footnote end code keeps that byte as it
// is; a first byte the pass acts on is translated; an empty line stays
// empty.
TEST_F(TranslationTest, ALineBeginningWithTheFootnoteEndCode) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"the end code kept",
       "\xE2"
       "ab\r",
       "\xE2"
       "ab\r"},
      {"a marker first",
       "\xF6"
       "a\r",
       "-a\r"},
      {"an empty line", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_BYTES(Translate(c.in, false, Context::MainText, true), c.out);
  }
}

// Code page 850 and UTF-8: a character as the WordPerfect character that is
// the same, through the tables derived from the readers; in UTF-8 every
// well-formed sequence is one character and any other byte acts as in 437,
// so that the markers work. A character that the version has none for is a
// question mark, told of once with the line it stood in.
TEST_F(TranslationTest, CodePages) {
  struct Case {
    const char* name;
    std::uint8_t codePage;
    std::string in;
    std::string wp42;
    std::string wp50;
  };
  const Case cases[] = {
      {"850: o with stroke (9Bh), which 4.2 lacks", kCodePage850, "\x9B\r", "?\r",
       Hex("C0 51 01 C0") + "\r"},
      {"850: e acute (82h) as in 437", kCodePage850, "\x82\r", Hex("E1 82 E1") + "\r",
       Hex("C0 29 01 C0") + "\r"},
      {"850: the markers stay markers", kCodePage850, "\xF4u\xF5\x9D",
       kOn42 + "u" + kOff42 + "\x9D", kOn50 + "u" + kOff50 + Hex("C3 0C C3")},
      {"UTF-8: e acute and a right quote", kCodePageUtf8, "\xC3\xA9\xE2\x80\x99\r",
       Hex("E1 82 E1") + "?\r", Hex("C0 29 01 C0 C0 13 02 C0") + "\r"},
      {"UTF-8: the em dash's 94h is no underline", kCodePageUtf8,
       "a\xE2\x80\x94"
       "b",
       "a?b", "a" + Hex("C0 22 04 C0") + "b"},
      {"UTF-8: a marker that begins no sequence", kCodePageUtf8, "\xF4u\xF5 \xE3 4",
       kOn42 + "u" + kOff42 + " " + Hex("E1 14 E1") + " 4",
       kOn50 + "u" + kOff50 + " " + Hex("C0 05 04 C0") + " 4"},
      {"UTF-8: a stray continuation byte is a 437 character", kCodePageUtf8, "\x82x",
       Hex("E1 82 E1") + "x", Hex("C0 29 01 C0") + "x"},
      {"UTF-8: the no-break space and a hyphen beside it", kCodePageUtf8, "a\xC2\xA0-b",
       "a" + Hex("A0 A9") + "b", "a" + Hex("A0 A9") + "b"},
  };
  for (const Case& c : cases) {
    for (bool wp50 : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (wp50 ? " (5.0)" : " (4.2)"));
      Restart();
      settings_.CodePage = c.codePage;
      EXPECT_BYTES(Translate(c.in, wp50), wp50 ? c.wp50 : c.wp42);
    }
  }
}

TEST_F(TranslationTest, AMissingCharacterIsToldOfOnceWithItsLine) {
  settings_.CodePage = kCodePageUtf8;
  translation_.Notices.LineInFile = 7;
  EXPECT_BYTES(Translate("\xE2\x98\x83 \xE2\x98\x83 \xF0\x9F\x98\x80", true), "? ? ?");
  translation_.Notices.LineInFile = 8;
  EXPECT_BYTES(Translate("\xE2\x98\x83\xE2\x80\x99", false), "??");
  EXPECT_EQ(fake_.Screen(),
            "The character U+2603 in line 7 of the structured file has no character in "
            "WordPerfect 5.0; it was written as ?.\n"
            "The character U+1F600 in line 7 of the structured file has no character in "
            "WordPerfect 5.0; it was written as ?.\n"
            "The character U+2019 in line 8 of the structured file has no character in "
            "WordPerfect 4.2; it was written as ?.\n");
}

// A 4.2 footnote ends at the first E2h: a character whose code holds it is
// left out of a footnote (in UTF-8 the capital gamma), told of once a line;
// the bytes E2h that begin a character of several bytes stay, and the bytes
// on either side of one left out make no character together.
TEST_F(TranslationTest, A42FootnoteHoldsNoE2hInEveryCodePage) {
  settings_.CodePage = kCodePageUtf8;
  EXPECT_BYTES(Translate("\xCE\x93 \xE2\x80\x99 \xE2 \xC3\xA9", false, Context::Footnote),
               " ?  " + Hex("E1 82 E1"));
  EXPECT_BYTES(Translate("\xC3\xE2\xA9", false, Context::Footnote), Hex("E1 C3 E1 E1 A9 E1"));
  // The hyphen that the gamma stood in front of begins the line.
  EXPECT_BYTES(Translate("\xCE\x93-a", false, Context::Footnote), "-a");
  // Also where E2h is an underline character.
  settings_.UnderlineOffChar = 0xE2;
  EXPECT_BYTES(Translate("\xCE\x93-a\xE2", false, Context::Footnote), "-a" + kOn42 + kOff42);
  Restart();
  settings_.CodePage = kCodePage850;
  // Code page 850's E2h is a capital O with circumflex, which 4.2 lacks.
  EXPECT_BYTES(Translate("\xE2", false, Context::Footnote), "?");
  EXPECT_EQ(fake_.Screen(),
            "A 4.2 footnote cannot hold the character E2h; it was left out.\n"
            "The character U+2019 in line 0 of the structured file has no character in "
            "WordPerfect 4.2; it was written as ?.\n"
            "A 4.2 footnote cannot hold the character E2h; it was left out.\n"
            "A 4.2 footnote cannot hold the character E2h; it was left out.\n"
            "A 4.2 footnote cannot hold the character E2h; it was left out.\n"
            "The character U+00D4 in line 0 of the structured file has no character in "
            "WordPerfect 4.2; it was written as ?.\n");
}

// The driver hands over a line with its leading tabs and its end code apart
// from the text: the bytes are those of the whole line, also where a rule
// looks at a neighbour (a hyphen after the tabs or in front of the end
// code) and where a tab or a return is an underline character.
TEST_F(TranslationTest, TabsAndTheEndCodeApartGiveTheBytesOfTheWholeLine) {
  const std::string lines[] = {"\t-a-\r",
                               "\t\t-\n",
                               "\ta\x01-b\r",
                               "\t\x01-x@-\r",
                               "-\r",
                               "\t\r",
                               "\t\xF4x\xF5\n",
                               "\t\xE2"
                               "a\r",
                               "\t--a--\r",
                               "\t\xBE"
                               "a\xBF-\n"};
  const unsigned char unders[][2] = {{0xF4, 0xF5}, {'\t', 0xF5}, {0xF4, '\r'}, {'\n', '\t'}};
  for (bool wp50 : {false, true}) {
    for (const auto& under : unders) {
      for (const std::string& in : lines) {
        SCOPED_TRACE(testing::HexDump(in) + (wp50 ? " 5.0" : " 4.2") + " under " +
                     std::to_string(under[0]) + "/" + std::to_string(under[1]));
        Restart();
        settings_.UnderlineOnChar = under[0];
        settings_.UnderlineOffChar = under[1];
        const std::string whole = Translate(in, wp50);
        const TranslationState after = translation_;

        Restart();
        settings_.UnderlineOnChar = under[0];
        settings_.UnderlineOffChar = under[1];
        settings_.Format = wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
        LineText storage(AsBytes(in));
        LineView view = LineView::Of(storage.bytes(), storage.capacity());
        while (view.Text.size() > view.LeadingTabs && view.Text[view.LeadingTabs] == kTab) {
          ++view.LeadingTabs;
        }
        view.Text = view.Text.subspan(view.LeadingTabs);
        view.Readable -= view.LeadingTabs;
        view.EndCode = view.Text.back();
        view.Text = view.Text.first(view.Text.size() - 1);
        OutputBuffer out;
        AppendTranslatedLine(translation_, settings_, Context::MainText, out, view, false);
        EXPECT_BYTES(testing::PendingOutput(out), whole);
        EXPECT_EQ(translation_.UnderlineOpen[Context::MainText],
                  after.UnderlineOpen[Context::MainText]);
        EXPECT_EQ(translation_.ScriptState, after.ScriptState);
      }
    }
  }
}

TEST_F(TranslationTest, EightBitCharactersIn42AreIbmCharacters) {
  const std::string markers = Hex("94 95 9C 9D BE BF E3 E8 F4 F5 F6 F7 FA");
  std::string in;
  std::string expected;
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (markers.find(static_cast<char>(b)) != std::string::npos) continue;
    in += static_cast<char>(b);
    expected += Hex("E1") + static_cast<char>(b) + Hex("E1");
  }
  EXPECT_EQ(in.size(), 128u - 13u);
  EXPECT_BYTES(Translate(in + "\r", false), expected + "\r");
}

TEST_F(TranslationTest, EightBitCharactersIn50AreWordPerfectCharacters) {
  struct Case {
    const char* name;
    std::string in;
    std::string wp50;
  } cases[] = {
      {"e acute, u and n with marks",
       "Caf\x82 M\x81ller Espa\xA4"
       "a\r",
       "Caf" + Hex("C0 29 01 C0") + " M" + Hex("C0 47 01 C0") + "ller Espa" + Hex("C0 39 01 C0") +
           "a\r"},
      // Characters whose code holds a byte that a later step acts on: a
      // tab (09h), the two signs (14h, 15h), a hyphen (2Dh), the hyphen
      // placeholder (01h).
      {"box drawing B3h, BAh, C9h, CFh", "\xB3\xBA\xC9\xCF\r",
       Hex("C0 09 03 C0 C0 14 03 C0 C0 15 03 C0 C0 2D 03 C0") + "\r"},
      {"alpha and set 1", "\xE0\xA0\r", Hex("C0 01 08 C0 C0 1B 01 C0") + "\r"},
      // Bytes that are codes the translation writes itself.
      {"A9h and ACh are characters", "\xA9\xAC\r", Hex("C0 10 05 C0 C0 12 04 C0") + "\r"},
      {"C0h to C4h are characters", "\xC0\xC1\xC3\xC4\r",
       Hex("C0 0D 03 C0 C0 11 03 C0 C0 0E 03 C0 C0 08 03 C0") + "\r"},
      {"E1h, sharp s",
       "Stra\xE1"
       "e\r",
       "Stra" + Hex("C0 17 01 C0") + "e\r"},
      {"FFh, the no-break space, is the hard space",
       "a\xFF"
       "b\r",
       "a" + Hex("A0") + "b\r"},
      {"a hyphen between 8-bit characters may break", "\x82-\x82\r",
       Hex("C0 29 01 C0 A9 C0 29 01 C0") + "\r"},
      {"next to markers", "\x9D\x82\x9C\xF4\x81\xF5\xE8\r",
       Hex("C3 0C C3 C0 29 01 C0 C4 0C C4 C3 0E C3 C0 47 01 C0 C4 0E C4 C0 06 04 C0") + "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    EXPECT_BYTES(Translate(c.in, true), c.wp50);
  }
}

}  // namespace
}  // namespace talvo

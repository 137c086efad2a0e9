#include "settings/questions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "in_process.h"
#include "settings/conversion_settings.h"
#include "settings/settings_test_util.h"

namespace talvo {
namespace {

using testing::Change;
using testing::Describe;
using testing::Expected;
using testing::FakePlatform;
using testing::RunUntilEnd;
using testing::RunUntilStop;
using testing::StartConversion;
using testing::StartFresh;

// The console log of each question: [CLW] is the window being cleared.
const std::string kTitle =
    "[CLW]Does your outline begin with a \"title\" rather\nthan an outline heading?\n";
const std::string kCenter = "[CLW]Center title up to first blank line?\n";
const std::string kHeadings = "[CLW]\nDo you want your outline headings indented?\n";
const std::string kTextIndented =
    "[CLW]\nDo you want text indented to level of indented headings?\n";
const std::string kTextSpacing =
    "[CLW]\nDo you want your TEXT single or double spaced?\nchoose 1 for single, 2 for double.\n";
const std::string kHeadingSpacing =
    "[CLW]\nDo you want your \aHEADINGS single or double spaced?\n"
    "choose 1 for single, 2 for double.\n";

std::string Answer(const std::string& key) {
  return " Answer Y,N : " + key + "\n";
}
std::string Choice(const std::string& key) {
  return "Enter number of choice:" + key + "\n";
}

struct SequenceCase {
  const char* what;
  std::string typed;
  Change change;
  std::string log;
};

TEST(ConversionQuestions, SequenceOfTypedAnswers) {
  const std::vector<SequenceCase> cases = {
      {"title yes, then the centre-title question", "yyn1",
       [](auto& s) {
         s.TitleFirst = s.CenterTitle = true;
         s.TextSpacing[Context::MainText] = 1, s.NumberStyle = 1;
       },
       kTitle + Answer("y") + kCenter + Answer("y") + kHeadings + Answer("n") + kTextSpacing +
           Choice("1")},
      {"title no: no centre-title question", "nns",
       [](auto& s) {
         s.TitleDenied = true;
         s.TextSpacing[Context::MainText] = 1, s.NumberStyle = 1;
       },
       kTitle + Answer("n") + kHeadings + Answer("n") + kTextSpacing + Choice("s")},
      {"headings yes, then the text-indented question", "nyYS",
       [](auto& s) {
         s.TitleDenied = s.HeadingsIndented = s.TextIndented[Context::MainText] = true;
         s.TextSpacing[Context::MainText] = 1, s.NumberStyle = 0;
       },
       kTitle + Answer("n") + kHeadings + Answer("y") + kTextIndented + Answer("Y") + kTextSpacing +
           Choice("S")},
      {"double text, then heading spacing with its bell", "nynd1",
       [](auto& s) {
         s.TitleDenied = s.HeadingsIndented = true;
         s.TextSpacing[Context::MainText] = 2, s.HeadingSpacing = 1, s.NumberStyle = 0;
       },
       kTitle + Answer("n") + kHeadings + Answer("y") + kTextIndented + Answer("n") + kTextSpacing +
           Choice("d") + kHeadingSpacing + Choice("1")},
      {"double text and double headings", "nn2D",
       [](auto& s) {
         s.TitleDenied = true;
         s.TextSpacing[Context::MainText] = 2, s.HeadingSpacing = 2, s.NumberStyle = 1;
       },
       kTitle + Answer("n") + kHeadings + Answer("n") + kTextSpacing + Choice("2") +
           kHeadingSpacing + Choice("D")},
      {"wrong keys repeat only the prompt", "x nQNz9S",
       [](auto& s) {
         s.TitleDenied = true;
         s.TextSpacing[Context::MainText] = 1, s.NumberStyle = 1;
       },
       kTitle + Answer("x") + Answer(" ") + Answer("n") + kHeadings + Answer("Q") + Answer("N") +
           kTextSpacing + Choice("z") + Choice("9") + Choice("S")},
      // A key without a character is a 0 and its code; Del's code is an S,
      // F10's a D, and neither may answer.
      {"keys without a character are no answer", std::string("nn\0S\0D1", 7),
       [](auto& s) {
         s.TitleDenied = true;
         s.TextSpacing[Context::MainText] = 1, s.NumberStyle = 1;
       },
       kTitle + Answer("n") + kHeadings + Answer("n") + kTextSpacing + Choice("") + Choice("") +
           Choice("1")},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    StartConversion(fake);
    fake.SetInput(c.typed);
    ConversionSettings s;
    EXPECT_EQ(RunUntilStop([&s] { return SettleConversionSettings(s, RunState{}); }), -1);
    EXPECT_EQ(Describe(s), Expected(c.change));
    EXPECT_BYTES(fake.Log(), c.log);
    EXPECT_EQ(fake.InputLeft(), 0u);
  }
}

TEST(ConversionQuestions, SpacingLabelIsCutToTenCharacters) {
  FakePlatform fake;
  StartFresh(fake);
  fake.SetInput("2");
  std::int16_t spacing = 1;
  EXPECT_EQ(RunUntilEnd([&] { AskSpacing(AsBytes("ABCDEFGHIJKLMN"), spacing, "ST"); }), -1);
  EXPECT_EQ(spacing, 2);
  EXPECT_BYTES(fake.Screen(),
               "\nDo you want your ABCDEFGHIJ single or double spaced?\n"
               "choose 1 for single, 2 for double.\nEnter number of choice:2\n");
}

// Answers piped a line each: the line ends between them are no keys. On a
// terminal a line end is a key like any other, and a wrong one.
TEST(ConversionQuestions, AnswersALineEachOffATerminal) {
  const struct {
    const char* what;
    bool terminal;
    std::string typed;
    std::string log;
  } cases[] = {
      {"LF", false, "n\nn\n1\n",
       kTitle + Answer("n") + kHeadings + Answer("n") + kTextSpacing + Choice("1")},
      {"CR LF and blank lines", false, "\r\nn\r\n\r\nn\r\n1\r\n",
       kTitle + Answer("n") + kHeadings + Answer("n") + kTextSpacing + Choice("1")},
      {"keys without line ends", false, "nn1",
       kTitle + Answer("n") + kHeadings + Answer("n") + kTextSpacing + Choice("1")},
      {"a terminal", true, "n\nn1",
       kTitle + Answer("n") + kHeadings + Answer("^J") + Answer("n") + kTextSpacing + Choice("1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    StartConversion(fake);
    fake.SetTerminal(c.terminal);
    fake.SetInput(c.typed);
    ConversionSettings s;
    EXPECT_EQ(RunUntilStop([&s] { return SettleConversionSettings(s, RunState{}); }), -1);
    EXPECT_EQ(Describe(s), Expected([](auto& e) {
                e.TitleDenied = true;
                e.TextSpacing[Context::MainText] = 1, e.NumberStyle = 1;
              }));
    EXPECT_BYTES(fake.Log(), c.log);
  }
}

// The end of the console input at a question ends the run with 255 after
// a line that names the option that would have answered it.
TEST(ConversionQuestions, TheEndOfTheInputAtAQuestionNamesItsOption) {
  const struct {
    std::string typed;
    std::string log;  // from the last question on
    const char* option;
  } cases[] = {
      {"", kTitle + " Answer Y,N : ", "/XI=Y or /XI=N"},
      {"y", kCenter + " Answer Y,N : ", "/CN=Y or /CN=N"},
      {"n", kHeadings + " Answer Y,N : ", "/IH=Y or /IH=N"},
      {"ny", kTextIndented + " Answer Y,N : ", "/IT=Y or /IT=N"},
      {"nnx", kTextSpacing + Choice("x") + "Enter number of choice:", "/ST=1 or /ST=2"},
      {"nn2", kHeadingSpacing + "Enter number of choice:", "/SH=1 or /SH=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    FakePlatform fake;
    StartConversion(fake);
    fake.SetTerminal(false);
    fake.SetInput(c.typed);
    ConversionSettings s;
    EXPECT_EQ(RunUntilStop([&s] { return SettleConversionSettings(s, RunState{}); }), 255);
    const std::string end = c.log + "\n\aNo answer: give " + c.option + ".\n";
    ASSERT_GE(fake.Log().size(), end.size());
    EXPECT_BYTES(fake.Log().substr(fake.Log().size() - end.size()), end);
    EXPECT_EQ(fake.PauseCount(), 0);
  }
}

// Where the console cannot answer, what would be asked is listed instead,
// with the settings that a later answer could still call for.
TEST(ConversionQuestions, ARunThatCannotAskListsTheSettingsToGive) {
  const std::string head =
      "\aNo question can be asked in this run. Give these settings as options\n"
      "or in the configuration file:\n";
  const struct {
    std::vector<std::string> options;
    std::string lines;
  } cases[] = {
      {{},
       "  /XI=Y or /XI=N   the outline begins with a title\n"
       "  /CN=Y or /CN=N   centre the title (when there is one)\n"
       "  /IH=Y or /IH=N   indent the headings\n"
       "  /IT=Y or /IT=N   indent the text (when the headings are)\n"
       "  /ST=1 or /ST=2   text spacing\n"
       "  /SH=1 or /SH=2   heading spacing (when the text is double-spaced)\n"},
      {{"/XI=N", "/IH=N", "/ST=2"},
       "  /SH=1 or /SH=2   heading spacing (when the text is double-spaced)\n"},
      {{"/XI=Y", "/IH=Y", "/ST=1"},
       "  /CN=Y or /CN=N   centre the title (when there is one)\n"
       "  /IT=Y or /IT=N   indent the text (when the headings are)\n"},
      {{"/XI=N", "/IH=N", "/ST=1"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    FakePlatform fake;
    StartConversion(fake, c.options);
    RunState run;
    run.ConsoleAnswers = false;
    ConversionSettings s;
    EXPECT_EQ(RunUntilStop([&] { return SettleConversionSettings(s, run); }),
              c.lines.empty() ? -1 : 3);
    EXPECT_BYTES(fake.Screen(), c.lines.empty() ? "" : head + c.lines + "\a\a\a\n");
  }
}

}  // namespace
}  // namespace talvo

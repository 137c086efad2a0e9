#include "shell/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "fake_platform.h"
#include "in_process.h"
#include "settings/questions.h"
#include "settings/run_state.h"
#include "shell/run_flow.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::RunUntilEnd;
using testing::StartFresh;

constexpr const char* kMenu =
    "     MENU\n"
    "1: STRUCTURED FILE INPUT, WORDPERFECT OUTPUT\n"
    "2: CHANGE PCO UNDERLINE CODES\n"
    "\n";
constexpr const char* kPrompt = "\aEnter number of choice, then carriage return:";

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFresh(fake, &ExitHandler); }
  FakePlatform fake;
  RunState run;
};

TEST_F(DialogsTest, MenuShowsItsLinesAsksUntilOneOrTwoThenClearsAndAsksNames) {
  fake.SetInput("\n0\n2x\nin.pco\nOut.WP\n");
  EXPECT_EQ(RunUntilEnd([&] { ShowMenu(run); }), -1);
  EXPECT_EQ(run.Mode, RunMode::ChangeUnderlines);
  EXPECT_BYTES(fake.Log(), std::string(kMenu) + kPrompt + "\nYou must enter a number.\n" + kPrompt +
                               "0\n" + kPrompt + "2x\n" +
                               "[CLW]Enter input  filename -->in.pco\n"
                               "Enter output filename -->Out.WP\n");
  // Typed names are kept as typed; file set-up upper-cases them.
  EXPECT_EQ(run.InputFileName.view(), "in.pco");
  EXPECT_EQ(run.OutputFileName.view(), "Out.WP");
}

TEST_F(DialogsTest, ChoiceNumberTakesOnlyTheFirstCharacterOfTheLine) {
  struct Case {
    const char* typed;  // lines up to the accepted one
    int choice;
    int complaints;  // "You must enter a number." lines
  };
  const Case cases[] = {
      {"1\n", 1, 0},   {"12\n", 1, 0},       {"2x\n", 2, 0},      {"0\n", 0, 0}, {"9\n", 9, 0},
      {"\n3\n", 3, 1}, {"x\n 2\n7\n", 7, 2}, {"/\n:\n5\n", 5, 2},  // the neighbours of the digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    StartFresh(fake, &ExitHandler);
    fake.ClearScreenLog();
    fake.SetInput(c.typed);
    std::int16_t choice = -1;
    EXPECT_EQ(RunUntilEnd([&] { EnterChoiceNumber(choice); }), -1);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(fake.InputLeft(), 0u);
    const std::string& screen = fake.Screen();
    std::size_t complaints = 0, bells = 0;
    for (std::size_t p = screen.find("You must enter a number.\n"); p != std::string::npos;
         p = screen.find("You must enter a number.\n", p + 1)) {
      ++complaints;
    }
    for (char ch : screen) bells += ch == '\a';
    EXPECT_EQ(complaints, static_cast<std::size_t>(c.complaints));
    // Every prompt, the repeated ones included, starts with a bell.
    EXPECT_EQ(bells, static_cast<std::size_t>(c.complaints + 1));
    EXPECT_EQ(screen.rfind(kPrompt, 0), 0u);
  }
}

TEST_F(DialogsTest, MenuRepeatsThePromptSilentlyForOtherDigits) {
  fake.SetInput("0\n3\n9\n1\na\nb\n");
  EXPECT_EQ(RunUntilEnd([&] { ShowMenu(run); }), -1);
  EXPECT_EQ(run.Mode, RunMode::Convert);
  EXPECT_BYTES(fake.Screen(), std::string(kMenu) + kPrompt + "0\n" + kPrompt + "3\n" + kPrompt +
                                  "9\n" + kPrompt + "1\n" +
                                  "Enter input  filename -->a\nEnter output filename -->b\n" +
                                  "This name asks for no format: WordPerfect 4.2 unless talvo.cnf "
                                  "chooses one.\n");
}

// The line under the output prompt of a conversion tells what the name's
// extension asks for; run mode 2 writes no format.
TEST_F(DialogsTest, TheOutputNameOfAConversionSaysWhichFormatItAsksFor) {
  const struct {
    const char* name;
    std::int16_t mode;
    const char* line;
  } cases[] = {
      {"notes.wp5", 1, "This name asks for WordPerfect 5.0.\n"},
      {"NOTES.W50", 1, "This name asks for WordPerfect 5.0.\n"},
      {"notes.wp4", 1, "This name asks for WordPerfect 4.2.\n"},
      {"notes.w42", 1, "This name asks for WordPerfect 4.2.\n"},
      {"notes.wp", 1, "This name asks for WordPerfect 4.2.\n"},
      {"notes.htm", 1, "This name asks for a web page.\n"},
      {"notes.doc", 1,
       "This name asks for no format: WordPerfect 4.2 unless talvo.cnf chooses one.\n"},
      {"notes.wp5", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartFresh(fake, &ExitHandler);
    fake.ClearScreenLog();
    fake.SetInput(std::string("in.pco\n") + c.name + "\n");
    run.Mode = static_cast<RunMode>(c.mode);
    EXPECT_EQ(RunUntilEnd([&] { AskFileNames(run); }), -1);
    EXPECT_BYTES(fake.Screen(), std::string("Enter input  filename -->in.pco\n") +
                                    "Enter output filename -->" + c.name + "\n" + c.line);
  }
}

// On the command line - is the standard input or output; at the prompts,
// which the console uses, it is refused and asked for again.
TEST_F(DialogsTest, ADashIsNoNameAtThePrompts) {
  fake.SetInput("-\nin.pco\n-\nout.wp\n");
  EXPECT_EQ(RunUntilEnd([&] { AskFileNames(run); }), -1);
  EXPECT_EQ(run.InputFileName.view(), "in.pco");
  EXPECT_EQ(run.OutputFileName.view(), "out.wp");
  const std::string refused =
      "\a- stands for the standard input or output on the command line only.\n";
  EXPECT_BYTES(fake.Screen(), "Enter input  filename -->-\n" + refused +
                                  "Enter input  filename -->in.pco\n"
                                  "Enter output filename -->-\n" +
                                  refused + "Enter output filename -->out.wp\n");
}

TEST_F(DialogsTest, TypedNamesAreHeldWholeOrRefusedAndTakeSlashAsBackslash) {
  const std::string name70(70, 'n');
  const std::string name255 = std::string(250, 'p') + "/q.pc";
  const std::string name300(300, 'r');
  struct Case {
    std::string typed;
    std::string stored;
  };
  const Case cases[] = {
      {name70, name70},  // longer than a DOS name, still whole
      {name255, std::string(250, 'p') + "\\q.pc"},
      {"../old/notes.pco", "..\\old\\notes.pco"},
      {"/tmp/a.pco", "\\tmp\\a.pco"},
      {" my file.pco ", " my file.pco "},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    StartFresh(fake, &ExitHandler);
    fake.SetInput(c.typed + "\n" + c.typed + "\r\n");
    EXPECT_EQ(RunUntilEnd([&] { AskFileNames(run); }), -1);
    EXPECT_EQ(run.InputFileName.view(), c.stored);
    EXPECT_EQ(run.OutputFileName.view(), c.stored);
  }

  // A name too long to be held would name another file once cut: it is
  // refused at its prompt, which comes again.
  StartFresh(fake, &ExitHandler);
  fake.ClearScreenLog();
  fake.SetInput(name300 + "\nin.pco\n" + std::string(256, 's') + "\x1b\nout.wp\n");
  EXPECT_EQ(RunUntilEnd([&] { AskFileNames(run); }), -1);
  EXPECT_EQ(run.InputFileName.view(), "in.pco");
  EXPECT_EQ(run.OutputFileName.view(), "out.wp");
  const std::string refused = " is not a valid filename\n";
  EXPECT_BYTES(fake.Screen(),
               "Enter input  filename -->" + name300 + "\n\a" + std::string(256, 'r') + refused +
                   "Enter input  filename -->in.pco\n" + "Enter output filename -->" +
                   std::string(256, 's') + "\x1b\n\a" + std::string(256, 's') + refused +
                   "Enter output filename -->out.wp\n");
}

TEST_F(DialogsTest, AnswerYesNoEchoesEachKeyAndAsksAgainUntilYOrN) {
  struct Case {
    const char* keys;
    unsigned char answer;
    const char* screen;
  };
  const Case cases[] = {
      {"y", 'y', " Answer Y,N : y\n"},
      {"N", 'N', " Answer Y,N : N\n"},
      {"x1 n", 'n', " Answer Y,N : x\n Answer Y,N : 1\n Answer Y,N :  \n Answer Y,N : n\n"},
      // A control key is echoed in caret notation, never raw.
      {"\r\x1b\x7fY", 'Y',
       " Answer Y,N : ^M\n Answer Y,N : ^[\n Answer Y,N : ^?\n Answer Y,N : Y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    StartFresh(fake, &ExitHandler);
    fake.ClearScreenLog();
    fake.SetInput(c.keys);
    unsigned char answer = 0;
    EXPECT_EQ(RunUntilEnd([&] { AnswerYesNo(answer); }), -1);
    EXPECT_EQ(answer, c.answer);
    EXPECT_BYTES(fake.Screen(), c.screen);
  }
}

TEST_F(DialogsTest, BreakOrEndOfInputAtAPromptEndsWith255) {
  fake.PressBreakAt(0);
  unsigned char answer = 0;
  EXPECT_EQ(RunUntilEnd([&] { AnswerYesNo(answer); }), 255);
  EXPECT_BYTES(fake.Screen(), " Answer Y,N : ^C\n");

  StartFresh(fake, &ExitHandler);
  fake.ClearScreenLog();
  fake.SetInput("a.pco\n");
  EXPECT_EQ(RunUntilEnd([&] { AskFileNames(run); }), 255);
  EXPECT_BYTES(fake.Screen(), "Enter input  filename -->a.pco\nEnter output filename -->\n");
}

}  // namespace
}  // namespace talvo

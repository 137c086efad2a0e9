// The program as a user meets it: the real binary in a fresh folder, its
// console on a pipe (exact bytes) or on a pseudo-terminal (the screen).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "console_texts.h"
#include "run_binary.h"
#include "vt_screen.h"

namespace talvo::e2e {
namespace {

using talvo::testing::Hex;
using talvo::testing::kBanner;
using talvo::testing::kFatalStop;

const std::string kMenu =
    "     MENU\n"
    "1: STRUCTURED FILE INPUT, WORDPERFECT OUTPUT\n"
    "2: CHANGE PCO UNDERLINE CODES\n"
    "\n";
const std::string kChoicePrompt = "\aEnter number of choice, then carriage return:";
const std::string kNamePrompts = "Enter input  filename -->Enter output filename -->";
const std::string kOverwriteQuestion =
    "\aOutput file exists already exists.  If you continue,\n"
    "you will destroy it by creating a new one. Continue? (Y/N):\n";
const std::string kChangerDone = "Reading input file\n\aDone.\n";

// A .PCO byte image whose header bounds the text area to the bytes after it;
// a code in the header itself (offset 10) lies outside that area.
std::string Pco(const std::string& area) {
  std::string file(140, '\0');
  file[10] = '\x0F';
  file[11] = 'A';
  std::size_t start = 140, end = 140 + area.size() - 1;
  file[134] = static_cast<char>(start & 0xFF);
  file[135] = static_cast<char>(start >> 8);
  file[138] = static_cast<char>(end & 0xFF);
  file[139] = static_cast<char>(end >> 8);
  return file + area;
}

// Underline codes before text become ~ and ^; before < or a second tab they stay.
const std::string kPcoIn = Pco(Hex("0F 41 42 10 20 0F 3C 41 10 00 00 00 0F 09 41 0F 09 09 2E"));
const std::string kPcoOut = Pco(Hex("7E 41 42 5E 20 0F 3C 41 5E 00 00 00 7E 09 41 0F 09 09 2E"));

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CommandLine, TooFewParametersStopAfterTheBanner) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"1"}, std::vector<std::string>{"1", "in.pco"}}) {
    TempDir dir;
    RunResult r = RunTalvo(args, dir.path());
    EXPECT_EQ(r.exitCode, 3) << args.size();
    EXPECT_BYTES(r.output, kBanner + "not enough parameters on command line\n" + kFatalStop);
  }
}

TEST(CommandLine, FatalStopPausesForTalvoPauseMs) {
  TempDir dir;
  RunOptions options;
  options.env = {{"TALVO_PAUSE_MS", "400"}};
  auto start = std::chrono::steady_clock::now();
  RunResult r = RunTalvo({"1"}, dir.path(), options);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_GE(ms.count(), 380);
  EXPECT_LT(ms.count(), 4000);
}

TEST(CommandLine, FirstParameterOtherThanOneOrTwo) {
  for (const char* mode : {"3", "x", "-1", "0", "1x"}) {
    TempDir dir;
    dir.Write("in.pco", kPcoIn);
    RunResult r = RunTalvo({mode, "in.pco", "out.pco"}, dir.path());
    EXPECT_EQ(r.exitCode, 3) << mode;
    EXPECT_BYTES(r.output, kBanner + "error in first parameter; aborting\n" + kFatalStop);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"in.pco"}) << mode;
  }
}

TEST(CommandLine, RunModeTwoWrittenInOtherForms) {
  for (const char* mode : {"2", "+2", "02", "$2"}) {
    TempDir dir;
    dir.Write("in.pco", kPcoIn);
    RunResult r = RunTalvo({mode, "in.pco", "out.pco"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << mode;
    EXPECT_BYTES(r.output, kBanner + kChangerDone);
    EXPECT_BYTES(dir.Read("out.pco"), kPcoOut);
    EXPECT_BYTES(dir.Read("in.pco"), kPcoIn);
  }
}

TEST(CommandLine, FileSetUpFailuresAreFatal) {
  const struct {
    const char* why;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"input name too long",
       {"1", "LongFileName.pco", "out.wp"},
       "\aLongFileName.pco is not a valid filename\n"},
      {"output extension too long",
       {"1", "in.pco", "File.Text"},
       "\aFile.Text is not a valid filename\n"},
      {"same file twice",
       {"1", "in.pco", "IN.PCO"},
       "\ainput and output files must be different\n"},
      {"missing input", {"1", "missing.pco", "out.wp"}, "\acannot find --or open-- input file\n"},
      {"input is a folder", {"1", "sub", "out.wp"}, "\acannot find --or open-- input file\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("in.pco", kPcoIn);
    mkdir(dir.At("sub").c_str(), 0755);
    RunResult r = RunTalvo(c.args, dir.path());
    EXPECT_EQ(r.exitCode, 3) << c.why;
    EXPECT_BYTES(r.output, kBanner + c.message + kFatalStop);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"in.pco", "sub"})) << c.why;
  }
}

TEST(CommandLine, ReadOnlyInputCannotBeOpened) {
  TempDir dir;
  dir.Write("in.pco", kPcoIn);
  ASSERT_EQ(chmod(dir.At("in.pco").c_str(), 0444), 0);
  RunResult r = RunTalvo({"2", "in.pco", "out.pco"}, dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_BYTES(r.output, kBanner + "\acannot find --or open-- input file\n" + kFatalStop);
  EXPECT_FALSE(dir.Exists("out.pco"));
}

TEST(CommandLine, ExistingOutputIsOverwrittenWithoutAQuestion) {
  TempDir dir;
  dir.Write("in.pco", kPcoIn);
  dir.Write("out.pco", "an older output");
  RunResult r = RunTalvo({"2", "in.pco", "out.pco"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_BYTES(r.output, kBanner + kChangerDone);
  EXPECT_BYTES(dir.Read("out.pco"), kPcoOut);
}

TEST(CommandLine, HostPathsAndCaseVariants) {
  TempDir dir;
  mkdir(dir.At("Old").c_str(), 0755);
  mkdir(dir.At("work").c_str(), 0755);
  dir.Write("Old/Notes.PCO", kPcoIn);
  // An absolute host path in lower case finds Old/Notes.PCO; a new output
  // named from a subfolder with .. is made beside it in the case typed.
  RunResult r = RunTalvo({"2", dir.At("old/NOTES.pco"), "../Out.PCO"}, dir.At("work"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_BYTES(dir.Read("Out.PCO"), kPcoOut);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"Old", "Out.PCO", "work"}));
}

TEST(Menu, DrivenThroughPipedInput) {
  TempDir dir;
  dir.Write("in.pco", kPcoIn);
  dir.Write("old.pco", "keep me for now");
  RunOptions options;
  // A letter and a 3 at the menu, a malformed name, then an existing output:
  // refused with N (after a key that is neither), then accepted with Y.
  options.input =
      "x\n3\n2\n"
      "LongFileName.pco\nold.pco\n"
      "in.pco\nold.pco\nqN"
      "in.pco\nold.pco\nY";
  RunResult r = RunTalvo({}, dir.path(), options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_BYTES(r.output, kBanner + kMenu + kChoicePrompt + "You must enter a number.\n" +
                             kChoicePrompt + kChoicePrompt + kNamePrompts +
                             "\aLongFileName.pco is not a valid filename\n" + kNamePrompts +
                             kOverwriteQuestion + kNamePrompts + kOverwriteQuestion + kChangerDone);
  EXPECT_BYTES(dir.Read("old.pco"), kPcoOut);
}

TEST(Menu, EndOfPipedInputAtAPromptEndsWith255) {
  const struct {
    const char* where;
    std::string input;
    std::string output;
  } cases[] = {
      {"menu prompt", "", kMenu + kChoicePrompt + "\n"},
      {"menu prompt after a wrong choice", "7\n", kMenu + kChoicePrompt + kChoicePrompt + "\n"},
      {"output name", "2\nin.pco\n", kMenu + kChoicePrompt + kNamePrompts + "\n"},
      {"overwrite question", "2\nin.pco\nold.pco\n",
       kMenu + kChoicePrompt + kNamePrompts + kOverwriteQuestion + "\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("in.pco", kPcoIn);
    dir.Write("old.pco", "keep me");
    RunOptions options;
    options.input = c.input;
    RunResult r = RunTalvo({}, dir.path(), options);
    EXPECT_EQ(r.exitCode, 255) << c.where;
    EXPECT_BYTES(r.output, kBanner + c.output);
    EXPECT_EQ(dir.Read("old.pco"), "keep me") << c.where;
  }
}

// --- On a pseudo-terminal.

bool WaitForCount(TerminalRun& run, const std::string& text, std::size_t count,
                  int timeoutMs = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Count(run.Output(), text) >= count) return true;
    run.WaitFor("\x01never\x01", 20);
  }
  return false;
}

const char kPromptText[] = "Enter number of choice, then carriage return:";

TEST(Terminal, BannerStaysAboveTheScrollingWindow) {
  TempDir dir;
  TerminalRun run({}, dir.path());
  ASSERT_TRUE(run.WaitFor(kPromptText)) << run.Output();
  // Ten wrong choices write twenty lines: more than the window's 16 rows.
  for (std::size_t i = 1; i <= 10; ++i) {
    run.Type("x\r");
    ASSERT_TRUE(WaitForCount(run, kPromptText, i + 1)) << run.Output();
  }
  VtScreen screen;
  screen.Feed(run.Output());
  EXPECT_EQ(screen.Row(1), "TALVO -  Version 2.1a compiled September 27, 1988") << screen.Dump();
  EXPECT_EQ(screen.Row(2), "  Converts structured files to Word Perfect");
  EXPECT_EQ(screen.Row(4), "Ctrl-Break in response to a prompt exits");
  for (int row : {3, 5, 6, 7, 8, 9}) EXPECT_EQ(screen.Row(row), "") << row;
  EXPECT_EQ(screen.RegionTop(), 10);
  EXPECT_EQ(screen.RegionBottom(), 25);
  // The menu has scrolled out of the window; the dialogue fills it.
  for (int row = 10; row <= 24; row += 2) {
    EXPECT_EQ(screen.Row(row), "You must enter a number.") << screen.Dump();
    EXPECT_EQ(screen.Row(row + 1), std::string(kPromptText) + (row + 1 < 25 ? "x" : ""));
  }
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(sizeof kPromptText));

  run.Interrupt();
  EXPECT_EQ(run.Wait(), 255);
}

TEST(Terminal, CtrlCAtTheMenuShowsOneCaretCAndRestoresTheTerminal) {
  TempDir dir;
  TerminalRun run({}, dir.path());
  ASSERT_TRUE(run.WaitFor(kPromptText)) << run.Output();
  {
    VtScreen screen;
    screen.Feed(run.Output());
    EXPECT_EQ(screen.Row(10), "     MENU") << screen.Dump();
    EXPECT_EQ(screen.Row(14), kPromptText);
  }
  // The terminal echoes no ^C of its own while the program runs.
  EXPECT_EQ(run.LocalModes() & ECHOCTL, 0u);
  run.Interrupt();
  EXPECT_EQ(run.Wait(), 255);
  const std::string& out = run.Output();
  EXPECT_EQ(Count(out, "^C"), 1u) << out;
  EXPECT_EQ(Count(out, "Done."), 0u);

  // The end leaves the cursor on a fresh line below the window, which on a
  // 25-row screen scrolls it by one.
  VtScreen screen;
  screen.Feed(out);
  EXPECT_EQ(screen.Row(13), std::string(kPromptText) + "^C") << screen.Dump();
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);
  // The scrolling region was given back, after the window had been set.
  std::size_t window = out.rfind("\x1b[10;25r");
  ASSERT_NE(window, std::string::npos);
  std::size_t whole = out.find("\x1b[r", window);
  EXPECT_NE(whole, std::string::npos);
  EXPECT_NE(out.find("\x1b[0m", window), std::string::npos);
  EXPECT_EQ(screen.RegionTop(), 1);
  EXPECT_EQ(screen.RegionBottom(), 25);
  EXPECT_NE(run.LocalModes() & ECHOCTL, 0u);
}

TEST(Terminal, KeysOfTheOverwriteQuestionAreNotEchoed) {
  TempDir dir;
  dir.Write("in.pco", kPcoIn);
  dir.Write("old.pco", "keep me");
  TerminalRun run({}, dir.path());
  ASSERT_TRUE(run.WaitFor(kPromptText)) << run.Output();
  run.Type("2\r");
  ASSERT_TRUE(run.WaitFor("Enter input  filename -->")) << run.Output();
  run.Type("in.pco\r");
  ASSERT_TRUE(run.WaitFor("Enter output filename -->")) << run.Output();
  run.Type("old.pco\r");
  ASSERT_TRUE(run.WaitFor("Continue? (Y/N):")) << run.Output();
  // The question's line end has come once a line end follows "(Y/N):".
  ASSERT_TRUE(run.WaitFor("(Y/N):\r\r\n") || run.WaitFor("(Y/N):\r\n")) << run.Output();
  std::size_t asked = run.Output().size();
  // A cursor key (an escape sequence) and a letter are neither Y nor N.
  run.Type("\x1b[Aq");
  run.Type("n");
  ASSERT_TRUE(WaitForCount(run, "Enter input  filename -->", 2)) << run.Output();
  // Nothing echoed: the prompt follows at once.
  EXPECT_EQ(run.Output().substr(asked), "Enter input  filename -->");
  run.Interrupt();
  EXPECT_EQ(run.Wait(), 255);
  EXPECT_EQ(dir.Read("old.pco"), "keep me");
}

}  // namespace
}  // namespace talvo::e2e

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
using talvo::testing::kPipeFatalStop;

// What follows a command line that cannot be read.
const std::string kSeeHelp = "See talvo --help.\n";

const std::string kMenu =
    "     MENU\n"
    "1: STRUCTURED FILE INPUT, WORDPERFECT OUTPUT\n"
    "2: CHANGE PCO UNDERLINE CODES\n"
    "\n";
const std::string kChoicePrompt = "Enter number of choice, then carriage return:";
const std::string kNamePrompts = "Enter input  filename -->Enter output filename -->";
const std::string kOverwriteQuestion =
    "Output file already exists.  If you continue,\n"
    "you will destroy it by creating a new one. Continue? (Y/N):\n";
const std::string kChangerDone = "Reading input file\nDone.\n";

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
    EXPECT_BYTES(r.output,
                 kBanner + "not enough parameters on command line\n" + kSeeHelp + kPipeFatalStop);
  }
}

// A script that meets a bad run must not wait: on a pipe the stop writes no
// bell and does not pause, whatever TALVO_PAUSE_MS says.
TEST(CommandLine, FatalStopOnAPipeReturnsAtOnceWithoutBells) {
  for (const char* pause : {"", "5000"}) {
    SCOPED_TRACE(pause);
    TempDir dir;
    dir.Write("notes.txt", kPcoIn);
    RunOptions options;
    options.env = {{"TALVO_PAUSE_MS", pause}};
    auto start = std::chrono::steady_clock::now();
    RunResult r = RunTalvo({"2", "notes.txt", "out.pco"}, dir.path(), options);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_LT(ms.count(), 2500);
    EXPECT_BYTES(r.output, kBanner + "Input must be a .PCO file. Aborting.\n" + kPipeFatalStop);
    EXPECT_EQ(r.output.find('\x07'), std::string::npos);
  }
}

TEST(CommandLine, FirstParameterOtherThanOneOrTwo) {
  for (const char* mode : {"3", "x", "-1", "0", "1x"}) {
    TempDir dir;
    dir.Write("in.pco", kPcoIn);
    RunResult r = RunTalvo({mode, "in.pco", "out.pco"}, dir.path());
    EXPECT_EQ(r.exitCode, 3) << mode;
    EXPECT_BYTES(r.output,
                 kBanner + "error in first parameter; aborting\n" + kSeeHelp + kPipeFatalStop);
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
      {"input name too long to hold",
       {"1", std::string(256, 'n'), "out.wp"},
       std::string(256, 'n') + " is not a valid filename\n"},
      {"output name too long once expanded",
       {"1", "in.pco", std::string(250, 'o')},
       std::string(250, 'o') + " is not a valid filename\n"},
      {"same file twice", {"1", "in.pco", "IN.PCO"}, "input and output files must be different\n"},
      {"missing input",
       {"1", "missing.pco", "out.wp"},
       "cannot find --or open-- input file\n{DIR}\\MISSING.PCO does not exist.\n"},
      {"input in a missing folder",
       {"1", "nodir/in.pco", "out.wp"},
       "cannot find --or open-- input file\nThe folder {DIR}\\NODIR does not exist.\n"},
      {"input is a folder",
       {"1", "sub", "out.wp"},
       "cannot find --or open-- input file\n{DIR}\\SUB is a folder.\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("in.pco", kPcoIn);
    mkdir(dir.At("sub").c_str(), 0755);
    RunResult r = RunTalvo(c.args, dir.path());
    EXPECT_EQ(r.exitCode, 3) << c.why;
    EXPECT_BYTES(r.output, kBanner + WithFolder(c.message, dir.path()) + kPipeFatalStop);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"in.pco", "sub"})) << c.why;
  }
}

// An input is only read: one without write permission is copied as any.
TEST(CommandLine, ReadOnlyInputIsRead) {
  TempDir dir;
  dir.Write("in.pco", kPcoIn);
  ASSERT_EQ(chmod(dir.At("in.pco").c_str(), 0444), 0);
  RunResult r = RunTalvo({"2", "in.pco", "out.pco"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_BYTES(r.output, kBanner + kChangerDone);
  EXPECT_BYTES(dir.Read("out.pco"), kPcoOut);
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

// The usage text, line by line, as --help prints it.
const std::string kUsage =
    "Usage: talvo MODE INPUT OUTPUT [OPTION...]\n"
    "       talvo MODE INPUT... FOLDER [OPTION...]\n"
    "       talvo\n"
    "       talvo --help | --version\n"
    "\n"
    "MODE 1 converts the structured file INPUT (.PCO) into the WordPerfect\n"
    "document OUTPUT; MODE 2 copies the .PCO file INPUT to OUTPUT, turning its\n"
    "underline codes into ~ and ^. Without parameters talvo shows a menu and\n"
    "asks for the two file names. OUTPUT's extension chooses the format:\n"
    ".wp5 or .w50 WordPerfect 5.0, .wp4 or .w42 4.2 (where neither /XR= nor\n"
    "talvo.cnf chooses), .odt OpenDocument text, .docx Office Open XML, .htm\n"
    "or .html a web page, .opml OPML for an outliner, .md or .markdown\n"
    "Markdown for a notes app or pandoc, .txt plain text; any other name gets\n"
    "4.2. - as INPUT reads the standard input, - as OUTPUT writes the standard\n"
    "output (the messages then go to the standard error).\n"
    "\n"
    "An existing FOLDER, or a name ending in /, after the inputs: each INPUT\n"
    "(a folder: its .PCO files) is converted into FOLDER under its own name\n"
    "with the format's extension (.wp, .wp5, .odt, .docx, .html, .opml, .md,\n"
    ".txt), as a run of its own; no question is asked, and the options come\n"
    "after FOLDER.\n"
    "\n"
    "Options (MODE 1 only; any case; the / and the = may be any character):\n"
    "  /XR=42|50|OD|DX|HT|OP|MD|TX  write WordPerfect 4.2 (the default) or\n"
    "              5.0, OpenDocument text, Office Open XML, a web page, OPML,\n"
    "              Markdown or plain text\n"
    "  /XI=Y|N     the outline begins with a title\n"
    "  /CN=Y|N     centre the title\n"
    "  /IH=Y|N     indent headings by their outline level\n"
    "  /SH=1|2     heading line spacing\n"
    "  /IT=Y|N     indent body text to the level of its heading\n"
    "  /ST=1|2     body text line spacing\n"
    "  /XP=Y|N     block-protect each heading with the paragraph after it\n"
    "  /PN=A|F     paragraph numbers automatic or fixed\n"
    "  /X1=c, /X2=c  the characters that turn underlining on and off\n"
    "              (or /X1=\\code, a number up to 255)\n"
    "  /XF=name    read the configuration file name instead of talvo.cnf\n"
    "  /XL=tag     the language of the text, such as en or de-CH, which\n"
    "              the web page names\n"
    "  /XT=437|U8  plain text in code page 437 or in UTF-8 (the default)\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "Settings not given as options come from talvo.cnf in the working\n"
    "directory (or the file named by /XF=), then from questions.\n"
    "\n"
    "Exit codes: 0 done (every file, in a run over many); 3 a stop that talvo\n"
    "reports itself; 255 Ctrl-C or the end of console input; any other: the\n"
    "error number of a failure. A run over many files ends with the code of\n"
    "the first file that failed.\n"
    "\n"
    "Manual: man talvo (in the source tree: man ./doc/talvo.1)\n";
// The version the banner shows.
const std::string kVersion = "talvo 2.1a\n";

// The first parameter asks; whatever follows it is not read. Other spellings
// are read as a run mode, as before.
TEST(CommandLine, HelpAndVersionPrintTheirTextAloneAndEndWithZero) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string output;
  } cases[] = {
      {{"--help"}, 0, kUsage},
      {{"-h"}, 0, kUsage},
      {{"-h", "1", "in.pco", "out.wp"}, 0, kUsage},
      {{"--version"}, 0, kVersion},
      {{"-V"}, 0, kVersion},
      {{"--version", "--help"}, 0, kVersion},
      {{"--HELP"},
       3,
       kBanner + "not enough parameters on command line\n" + kSeeHelp + kPipeFatalStop},
      {{"help"},
       3,
       kBanner + "not enough parameters on command line\n" + kSeeHelp + kPipeFatalStop},
      {{"-v", "in.pco", "out.wp"},
       3,
       kBanner + "error in first parameter; aborting\n" + kSeeHelp + kPipeFatalStop},
      {{"1", "--help", "out.wp"},
       3,
       kBanner + "cannot find --or open-- input file\n{DIR}\\--HELP does not exist.\n" +
           kPipeFatalStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    TempDir dir;
    RunOptions options;
    options.env = {{"TALVO_PAUSE_MS", "5000"}};
    RunResult r = RunTalvo(c.args, dir.path(), options);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_BYTES(r.output, WithFolder(c.output, dir.path()));
    EXPECT_TRUE(dir.List().empty());
  }
}

// Names as the host has them: long parts, several dots, dotted folders. Run
// mode 2 takes the extension of the last component.
TEST(CommandLine, LongNamesAndDottedFolders) {
  const struct {
    std::string folder, input, output;
    bool accepted;
  } cases[] = {
      {"notes.v2", "my-long-outline.pco", "meeting-notes.backup.pco", true},
      {"tmp.x", "notes.v2.pco", "out.wp50", true},
      {"a.b.c", "NOTES.PcO", "longfilename.pco", true},
      {"notes.v2", "NOTES.PCO.BAK", "out.pco", false},
      {"notes.pco", "notes", "out.pco", false},
      {"work", "notes.pcox", "out.pco", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + "/" + c.input);
    TempDir dir;
    mkdir(dir.At(c.folder).c_str(), 0755);
    dir.Write(c.folder + "/" + c.input, kPcoIn);
    RunResult r = RunTalvo({"2", c.input, c.output}, dir.At(c.folder));
    EXPECT_BYTES(dir.Read(c.folder + "/" + c.input), kPcoIn);
    if (c.accepted) {
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_BYTES(r.output, kBanner + kChangerDone);
      EXPECT_BYTES(dir.Read(c.folder + "/" + c.output), kPcoOut);
    } else {
      EXPECT_EQ(r.exitCode, 3);
      EXPECT_BYTES(r.output, kBanner + "Input must be a .PCO file. Aborting.\n" + kPipeFatalStop);
      EXPECT_FALSE(dir.Exists(c.folder + "/" + c.output));
    }
  }
}

TEST(Menu, DrivenThroughPipedInput) {
  TempDir dir;
  dir.Write("in.pco", kPcoIn);
  dir.Write("old.pco", "keep me for now");
  RunOptions options;
  // A letter and a 3 at the menu, a malformed name, then an existing output:
  // refused with N (after a key that is neither), then accepted with Y.
  options.input = std::string("x\n3\n2\n").append(250, 'n') +
                  "\nold.pco\n"
                  "in.pco\nold.pco\nqN"
                  "in.pco\nold.pco\nY";
  RunResult r = RunTalvo({}, dir.path(), options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_BYTES(r.output, kBanner + kMenu + kChoicePrompt + "You must enter a number.\n" +
                             kChoicePrompt + kChoicePrompt + kNamePrompts + std::string(250, 'n') +
                             " is not a valid filename\n" + kNamePrompts + kOverwriteQuestion +
                             kNamePrompts + kOverwriteQuestion + kChangerDone);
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
  // While a line is typed the terminal shows control keys as ^X, the break
  // key's too, and the program does not show it again.
  EXPECT_NE(run.LocalModes() & ECHOCTL, 0u);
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

// On a terminal the stop still sounds its bells and waits for TALVO_PAUSE_MS.
TEST(Terminal, FatalStopRingsAndPauses) {
  TempDir dir;
  auto start = std::chrono::steady_clock::now();
  RunOptions options;
  options.env["TALVO_PAUSE_MS"] = "400";
  TerminalRun run({"1"}, dir.path(), options);
  EXPECT_EQ(run.Wait(), 3);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start);
  EXPECT_GE(ms.count(), 380);
  EXPECT_LT(ms.count(), 4000);
  EXPECT_NE(run.Output().find("not enough parameters on command line\r"), std::string::npos)
      << run.Output();
  EXPECT_NE(run.Output().find("\a\a\a\r"), std::string::npos) << run.Output();
}

// Help on a terminal: the text alone, with no screen control and no bell.
TEST(Terminal, HelpPrintsTheTextAlone) {
  TempDir dir;
  TerminalRun run({"--help"}, dir.path());
  EXPECT_EQ(run.Wait(), 0);
  std::string shown;
  for (char c : run.Output())
    if (c != '\r') shown += c;
  EXPECT_BYTES(shown, kUsage);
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
  // Keys typed once the program reads them one by one.
  ASSERT_TRUE(run.WaitForKeyMode()) << run.Output();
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

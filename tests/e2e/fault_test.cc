// Faults met by the real binary: an output device that is full, an output
// that cannot be created, an input that goes away under the program, the
// break key in the middle of a long conversion, and what each kind of end
// leaves behind on the terminal and in the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "console_texts.h"
#include "known_outline.h"
#include "run_binary.h"
#include "vt_screen.h"

namespace talvo::e2e {
namespace {

using talvo::testing::Hex;
using talvo::testing::kBanner;
using talvo::testing::kPipeFatalStop;

const std::string kBegin = "Beginning to read Structured File\n";
const std::string kDone = "DONE\n";
const std::string& kWarning = talvo::testing::kWp42Warning;
const std::string kFullDeviceReport =
    "\nUnrecognized error. Aborting.\nError code is 101\nThe disk is full.\n";
const std::string kCannotCreate = "Cannot create output file. Disk probably full.\n";
const std::string kHeadingsQuestion = "\nDo you want your outline headings indented?\n";
const std::string kAnswerPrompt = " Answer Y,N : ";
const char kMenuPrompt[] = "Enter number of choice, then carriage return:";

// Options that settle every setting but the headings question.
const std::vector<std::string> kAskHeadings42 = {"/XR=42", "/XI=N", "/ST=1"};
const std::vector<std::string> kAskHeadings50 = {"/XR=50", "/XI=N", "/ST=1"};

std::vector<std::string> Args(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}
std::vector<std::string> Convert(const std::string& out, const std::string& version) {
  return {"1", "in.pco", out, version, "/XI=N", "/IH=N", "/ST=1"};
}

// A structured file of several megabytes and the 4.2 document it gives:
// sections of one-line paragraphs. With warnings, every section ends with an
// @S command that only complains on the console and writes nothing.
struct LongOutline {
  std::string input;
  std::string document;
};
LongOutline MakeLongOutline(bool withWarnings) {
  LongOutline o;
  o.input = ".HEAD 1  Long outline\r\n";
  o.document = Wp42Heading('\x80', "Long outline");
  for (int section = 1; o.input.size() < 8'000'000; ++section) {
    std::string title = "Section " + std::to_string(section);
    o.input += ".HEAD 2  " + title + "\r\n";
    o.document += Wp42Heading('\x81', title);
    for (int line = 1; line <= 10; ++line) {
      std::string text = "Line " + std::to_string(line) + " of this section holds plain words.";
      o.input += "     " + text + "\r\n";
      o.document += "\t" + text + "\n";
    }
    if (withWarnings) o.input += "@Sx\r\n";
  }
  return o;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything in a folder, one description per entry, recursively: kind,
// mode, and for a file its size, modification time and a digest of its
// bytes. A link is described by its target and never followed (it may point
// at a device).
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const TempDir& dir) {
  namespace fs = std::filesystem;
  Snapshot entries;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir.path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string path = it->path().string();
    std::string name = path.substr(dir.path().size() + 1);
    struct stat st {};
    std::ostringstream d;
    if (lstat(path.c_str(), &st) != 0) {
      d << "gone";
    } else {
      d << std::oct << (st.st_mode & 07777) << std::dec;
      if (S_ISLNK(st.st_mode)) {
        d << " link to " << fs::read_symlink(path, ec).string();
      } else if (S_ISDIR(st.st_mode)) {
        d << " folder";
      } else if (S_ISREG(st.st_mode)) {
        std::string bytes = ReadFile(path);
        d << " file of " << st.st_size << " bytes, changed " << st.st_mtim.tv_sec << "."
          << st.st_mtim.tv_nsec << ", digest " << std::hash<std::string>{}(bytes);
      } else {
        d << " other";
      }
    }
    entries[name] = d.str();
  }
  return entries;
}

// An older document under the output's name, with its own bits and an old
// modification time, so that any change to it shows.
void WriteOldOutput(const TempDir& dir, const std::string& name) {
  dir.Write(name, Hex("FF 57 50 43") + "an older document");
  ASSERT_EQ(chmod(dir.At(name).c_str(), 0640), 0);
  const timespec times[2] = {{978'307'200, 0}, {978'307'200, 0}};  // 2001-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, dir.At(name).c_str(), times, 0), 0);
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Nothing in the folder but the output document was created or changed.
void ExpectOnlyOutputChanged(Snapshot before, Snapshot after, const std::string& output) {
  before.erase(output);
  after.erase(output);
  EXPECT_EQ(after, before);
}

// The terminal as the program leaves it: the last scrolling region and the
// last attribute change in the raw output are the whole screen and plain
// text, the cursor is at the start of a line, and the terminal's own modes
// are back (canonical input, echo, signals, its ^C echo).
::testing::AssertionResult TerminalLeftUsable(TerminalRun& run) {
  const std::string& out = run.Output();
  std::string region = "(none)", attributes = "(none)";
  bool windowSet = false;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\x1b' || out[i + 1] != '[') continue;
    std::size_t j = i + 2;
    while (j < out.size() && (out[j] < 0x40 || out[j] > 0x7E)) ++j;
    if (j == out.size()) break;
    std::string params = out.substr(i + 2, j - i - 2);
    if (out[j] == 'r') {
      region = params;
      if (params == "10;25") windowSet = true;
    }
    if (out[j] == 'm') attributes = params;
    i = j;
  }
  VtScreen screen;
  screen.Feed(out);
  auto failure = [&](const std::string& what) {
    return ::testing::AssertionFailure() << what << "\nscreen:\n" << screen.Dump();
  };
  if (!windowSet) return failure("the window of rows 10 to 25 was never set");
  if (region != "" && region != "1;25") return failure("scrolling region left as " + region);
  if (attributes != "" && attributes != "0") return failure("attributes left as " + attributes);
  if (screen.RegionTop() != 1 || screen.RegionBottom() != 25) return failure("region not whole");
  if (screen.CursorColumn() != 1) return failure("cursor not at the start of a line");
  unsigned long modes = run.LocalModes();
  for (unsigned long mode : {ICANON, ECHO, ISIG, ECHOCTL}) {
    if ((modes & mode) == 0) return failure("a terminal mode was not given back");
  }
  return ::testing::AssertionSuccess();
}

// --- The output on a full device: the first block write fails.

TEST(FullDevice, RunTimeError101AfterTheFirstFailedWrite) {
  const struct {
    const char* why;
    bool throughLink;  // out.wp -> /dev/full, else the device's own name
    const char* version;
  } cases[] = {
      {"4.2 through a link", true, "/XR=42"},
      {"4.2 by the device's name", false, "/XR=42"},
      {"5.0 by the device's name", false, "/XR=50"},
  };
  // Far more than the 64 KiB pending at which the buffer is first written
  // out, so that the failing write comes in the middle of the run.
  const std::string input = MakeLongOutline(false).input.substr(0, 200'000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", input);
    if (c.throughLink) {
      ASSERT_EQ(symlink("/dev/full", dir.At("out.wp").c_str()), 0);
    }
    Snapshot before = TakeSnapshot(dir);
    RunResult r = RunTalvo(Convert(c.throughLink ? "out.wp" : "/dev/full", c.version), dir.path());
    EXPECT_EQ(r.exitCode, 101);
    EXPECT_BYTES(r.output, kBanner + kBegin + kFullDeviceReport);
    EXPECT_EQ(TakeSnapshot(dir), before);
  }
}

// --- An output that cannot be created: its own stop, exit code 3.

TEST(OutputNotCreated, OutputInAFolderThatIsNotThere) {
  TempDir dir;
  dir.Write("in.pco", kOutline);
  Snapshot before = TakeSnapshot(dir);
  RunResult r = RunTalvo(Convert("nodir/out.wp", "/XR=50"), dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_BYTES(r.output, kBanner + kCannotCreate + "The folder " + DosFormOf(dir.path()) +
                             "\\NODIR does not exist.\n");
  EXPECT_EQ(TakeSnapshot(dir), before);
}

TEST(OutputNotCreated, FolderWithoutWritePermission) {
  constexpr const char* kSetpriv = "/usr/bin/setpriv";
  constexpr uid_t kNobody = 65534;
  bool asRoot = geteuid() == 0;
  if (asRoot && access(kSetpriv, X_OK) != 0) {
    GTEST_SKIP() << "running as root, where permission bits do not stop a write, and without "
                 << kSetpriv << " to run the program as another user";
  }
  TempDir dir;
  dir.Write("in.pco", kOutline);
  ASSERT_EQ(mkdir(dir.At("ro").c_str(), 0555), 0);
  std::vector<std::string> argv = {TalvoBinary()};
  if (asRoot) {
    // Root ignores the bits: the program runs as nobody, who owns the files
    // but may not write into ro.
    for (const std::string& path : {dir.path(), dir.At("in.pco"), dir.At("ro")}) {
      ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0) << path;
    }
    argv = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--", TalvoBinary()};
  }
  Snapshot before = TakeSnapshot(dir);
  RunResult r = RunCommand(Args(argv, Convert("ro/out.wp", "/XR=50")), dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_BYTES(r.output, kBanner + kCannotCreate + "Permission denied: " + DosFormOf(dir.path()) +
                             "\\RO\\OUT.WP\n");
  EXPECT_EQ(TakeSnapshot(dir), before);
}

// --- The input changed between file set-up and conversion.

// The conversion opens its input before it asks its questions, so a removal
// while a question waits does not disturb it.
TEST(InputChanged, RemovedWhileAQuestionWaitsIsStillConverted) {
  const struct {
    const std::vector<std::string>* options;
    std::string document;
    std::string end;
  } cases[] = {
      {&kAskHeadings42, kOutline42, "WARNING!"},
      {&kAskHeadings50, kOutline50, "DONE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    TempDir dir;
    dir.Write("in.pco", kOutline);
    TerminalRun run(Args({"1", "in.pco", "out.wp"}, *c.options), dir.path());
    ASSERT_TRUE(run.WaitFor(kAnswerPrompt) && run.WaitForKeyMode()) << run.Output();
    ASSERT_EQ(unlink(dir.At("in.pco").c_str()), 0);
    run.Type("n");
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    EXPECT_NE(run.Output().find(c.end), std::string::npos) << run.Output();
    EXPECT_BYTES(dir.Read("out.wp"), c.document);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.wp"});
    EXPECT_TRUE(TerminalLeftUsable(run));
  }
}

// A run ended from outside gives the terminal back as any end does.
TEST(TerminationSignal, LeavesTheTerminalUsable) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGHUP");
    TempDir dir;
    TerminalRun run({}, dir.path());
    ASSERT_TRUE(run.WaitFor("Enter number of choice, then carriage return:")) << run.Output();
    run.Signal(sig);
    EXPECT_EQ(run.Wait(), 128 + sig);
    EXPECT_TRUE(TerminalLeftUsable(run));
  }
}

// In menu mode the overwrite question comes after the input was probed and
// before it is opened: what happens to it there is met by the conversion's
// open, a run-time error, and the existing output is not touched.
void ChangeInputAtTheOverwriteQuestion(const std::function<void(const TempDir&)>& change,
                                       int errorNumber) {
  TempDir dir;
  dir.Write("in.pco", kOutline);
  dir.Write("old.wp", "keep me");
  TerminalRun run({}, dir.path());
  ASSERT_TRUE(run.WaitFor(kMenuPrompt)) << run.Output();
  run.Type("1\r");
  ASSERT_TRUE(run.WaitFor("Enter input  filename -->")) << run.Output();
  run.Type("in.pco\r");
  ASSERT_TRUE(run.WaitFor("Enter output filename -->")) << run.Output();
  run.Type("old.wp\r");
  ASSERT_TRUE(run.WaitFor("Continue? (Y/N):") && run.WaitForKeyMode()) << run.Output();
  change(dir);
  if (::testing::Test::HasFatalFailure()) return;
  Snapshot before = TakeSnapshot(dir);
  run.Type("Y");
  EXPECT_EQ(run.Wait(), errorNumber) << run.Output();
  EXPECT_EQ(Count(run.Output(), "\aUnrecognized error. Aborting.\r"), 1u) << run.Output();
  EXPECT_EQ(Count(run.Output(), "Error code is " + std::to_string(errorNumber) + "\r"), 1u);
  EXPECT_EQ(run.Output().find("Beginning to read"), std::string::npos);
  EXPECT_EQ(TakeSnapshot(dir), before);
  EXPECT_EQ(dir.Read("old.wp"), "keep me");
  EXPECT_TRUE(TerminalLeftUsable(run));
}

TEST(InputChanged, RemovedBeforeItIsOpenedIsRunTimeError2) {
  ChangeInputAtTheOverwriteQuestion(
      [](const TempDir& dir) { ASSERT_EQ(unlink(dir.At("in.pco").c_str()), 0); }, 2);
}

TEST(InputChanged, ReplacedByAFolderBeforeItIsOpenedIsRunTimeError5) {
  ChangeInputAtTheOverwriteQuestion(
      [](const TempDir& dir) {
        ASSERT_EQ(unlink(dir.At("in.pco").c_str()), 0);
        ASSERT_EQ(mkdir(dir.At("in.pco").c_str(), 0755), 0);
      },
      5);
}

TEST(InputChanged, MadeUnreadableBeforeItIsOpenedIsRunTimeError5) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "running as root, who reads a file whatever its permission bits";
  }
  ChangeInputAtTheOverwriteQuestion(
      [](const TempDir& dir) { ASSERT_EQ(chmod(dir.At("in.pco").c_str(), 0), 0); }, 5);
}

// --- An output name that is the input under another name.

// Creating the output empties the file it names; when that file is the input
// reached through a link, the input would be lost. Such names are refused
// like two equal names.
TEST(OutputAliasesInput, InputReachedThroughALinkIsRefused) {
  const struct {
    const char* why;
    const char* mode;
    std::string output;
    std::function<int(const TempDir&)> makeAlias;
  } cases[] = {
      {"symbolic link, conversion", "1", "link.wp",
       [](const TempDir& d) { return symlink("in.pco", d.At("link.wp").c_str()); }},
      {"hard link, conversion", "1", "hard.wp",
       [](const TempDir& d) { return link(d.At("in.pco").c_str(), d.At("hard.wp").c_str()); }},
      {"linked folder, conversion", "1", "here/in.pco",
       [](const TempDir& d) { return symlink(".", d.At("here").c_str()); }},
      {"hard link, underline changer", "2", "hard.wp",
       [](const TempDir& d) { return link(d.At("in.pco").c_str(), d.At("hard.wp").c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", kOutline);
    ASSERT_EQ(c.makeAlias(dir), 0);
    Snapshot before = TakeSnapshot(dir);
    std::vector<std::string> args = {c.mode, "in.pco", c.output};
    if (std::string(c.mode) == "1") args = Convert(c.output, "/XR=42");
    RunResult r = RunTalvo(args, dir.path());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_BYTES(r.output, kBanner + "input and output files must be different\n" + kPipeFatalStop);
    EXPECT_EQ(TakeSnapshot(dir), before);
    EXPECT_BYTES(dir.Read("in.pco"), kOutline);
  }
}

// --- The break key and the termination signals during a long conversion.

// The break is acted on at the next console write or file read, whichever
// comes first; a signal at once. Either way the document written so far is
// removed, and the older output stays as it was.
TEST(BreakKey, CtrlCOrASignalDuringALongConversionLeavesTheOldOutput) {
  const LongOutline quiet = MakeLongOutline(false);
  const LongOutline warning = MakeLongOutline(true);
  const struct {
    const char* why;
    const LongOutline* outline;
    int signal;  // 0: Ctrl-C
  } cases[] = {
      {"Ctrl-C", &quiet, 0},        {"Ctrl-C, with warnings on the console", &warning, 0},
      {"SIGTERM", &quiet, SIGTERM}, {"SIGHUP", &quiet, SIGHUP},
      {"SIGQUIT", &quiet, SIGQUIT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", c.outline->input);
    WriteOldOutput(dir, "out.wp");
    if (HasFatalFailure()) return;
    Snapshot before = TakeSnapshot(dir);
    TerminalRun run(Convert("out.wp", "/XR=42"), dir.path());
    // Once the line has ended, the console is not used again until the end.
    ASSERT_TRUE(run.WaitFor("Beginning to read Structured File\r")) << run.Output();
    if (c.signal == 0) {
      run.Interrupt();
    } else {
      run.Signal(c.signal);
    }
    int code = run.Wait();
    ASSERT_NE(code, 0) << "the conversion ended before the break reached it: make the file longer";
    EXPECT_EQ(code, c.signal == 0 ? 255 : 128 + c.signal);
    const std::string& out = run.Output();
    EXPECT_EQ(Count(out, "^C"), c.signal == 0 ? 1u : 0u)
        << out.substr(out.size() > 400 ? out.size() - 400 : 0);
    EXPECT_EQ(Count(out, "DONE"), 0u);
    EXPECT_TRUE(TerminalLeftUsable(run));
    EXPECT_EQ(TakeSnapshot(dir), before);
  }
}

// An input that never ends keeps the reader skipping one endless line; the
// break key still ends the run.
TEST(BreakKey, StopsARunOnAnInputThatNeverEnds) {
  TempDir dir;
  std::vector<std::string> args = Convert("out.wp", "/XR=50");
  args[1] = "/dev/zero";
  TerminalRun run(args, dir.path());
  ASSERT_TRUE(run.WaitFor("Beginning to read Structured File\r")) << run.Output();
  run.Interrupt();
  EXPECT_EQ(run.Wait(), 255);
  EXPECT_EQ(Count(run.Output(), "^C"), 1u);
  EXPECT_TRUE(TerminalLeftUsable(run));
}

// --- Text from outside on the console.

// A bad configuration line, or a name, that holds terminal control sequences
// is shown in caret notation: it cannot set the title or clear the screen.
TEST(EchoedText, ControlBytesAreShownInCaretNotation) {
  const std::string kLine = "\x1b]2;owned\x07\x1b[2J\x7f\tend";
  const std::string kShown = "^[]2;owned^G^[[2J^?\tend";
  const std::string kLongName = "\x1b[2J" + std::string(260, 'a');
  const struct {
    const char* why;
    std::vector<std::string> args;
    std::string console;
  } cases[] = {
      {"configuration line", Convert("out.wp", "/XR=50"),
       "Error in configuration file.  Bad line is:\n" + kShown + "\n"},
      {"a name too long to hold",
       {"1", kLongName, "out.wp"},
       "^[[2J" + std::string(260, 'a') + " is not a valid filename\n" + kPipeFatalStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", kOutline);
    dir.Write("talvo.cnf", kLine + "\r\n");
    RunResult r = RunTalvo(c.args, dir.path());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_BYTES(r.output, kBanner + c.console);

    TerminalRun run(c.args, dir.path());
    EXPECT_EQ(run.Wait(), 3);
    const std::string& out = run.Output();
    std::size_t shown = out.find("^[");
    ASSERT_NE(shown, std::string::npos) << out;
    for (const char* sequence : {"\x1b]", "\x1b[2J", "\x07o", "\x7f"}) {
      EXPECT_EQ(out.find(sequence, shown), std::string::npos) << Hex(out.substr(shown));
    }
  }
}

// --- Interrupted system calls.

// Every open() of the program fails once with EINTR (a preloaded shim): the
// program takes each one again, so the input is found, the configuration
// read, the old output probed and the document written as without them.
TEST(Interrupted, EveryOpenInterruptedOnceChangesNothing) {
  RunOptions shimmed;
  shimmed.env["LD_PRELOAD"] = TALVO_EINTR_SHIM;
  shimmed.env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
  {
    // The shim works: a program that does not retry fails.
    TempDir dir;
    dir.Write("in.pco", kOutline);
    RunResult cat = RunCommand({"/bin/cat", "in.pco"}, dir.path(), shimmed);
    ASSERT_NE(cat.exitCode, 0) << cat.output;
  }
  TempDir dir;
  dir.Write("in.pco", kOutline);
  dir.Write("talvo.cnf", "ST=1\r\nXR=50\r\n");
  WriteOldOutput(dir, "out.wp");
  Snapshot before = TakeSnapshot(dir);
  RunResult r = RunTalvo({"1", "in.pco", "out.wp", "/XI=N", "/IH=N"}, dir.path(), shimmed);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_BYTES(r.output, kBanner + kBegin + kDone);
  EXPECT_BYTES(dir.Read("out.wp"), kOutline50);
  ExpectOnlyOutputChanged(before, TakeSnapshot(dir), "out.wp");

  // The menu's way: the existing output is found, and the question asked.
  WriteOldOutput(dir, "old.wp");
  shimmed.input = "1\nin.pco\nold.wp\nYNN";  // overwrite, then no title, headings not indented
  r = RunTalvo({}, dir.path(), shimmed);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Continue? (Y/N):"), std::string::npos) << r.output;
  EXPECT_BYTES(dir.Read("old.wp"), kOutline50);
}

// --- Job control at a prompt on a terminal.

// Ctrl-Z at a question gives the terminal back to the shell; after SIGCONT
// the program takes its window and single-key mode again, so that the key
// is taken at once and not echoed by the terminal.
TEST(JobControl, StoppedAndContinuedAtAQuestion) {
  TempDir dir;
  dir.Write("in.pco", kOutline);
  RunOptions options;
  options.asJob = true;
  TerminalRun run(Args({"1", "in.pco", "out.wp"}, kAskHeadings50), dir.path(), options);
  ASSERT_TRUE(run.WaitFor(kAnswerPrompt) && run.WaitForKeyMode()) << run.Output();
  std::size_t beforeStop = run.Output().size();
  run.Type("\x1a");  // Ctrl-Z
  bool givenBack = false;
  for (int waited = 0; waited < 5000 && !givenBack; waited += 10) {
    unsigned long modes = run.LocalModes();
    givenBack = (modes & ICANON) != 0 && (modes & ECHO) != 0;
    run.WaitFor("\x01never\x01", 10);
  }
  ASSERT_TRUE(givenBack) << "the stop did not give the terminal's modes back";
  EXPECT_NE(run.Output().find("\x1b[r", beforeStop), std::string::npos)
      << "the stop did not give the whole screen back";

  std::size_t beforeContinue = run.Output().size();
  run.SignalForeground(SIGCONT);
  ASSERT_TRUE(run.WaitForKeyMode()) << "single-key mode not taken again";
  EXPECT_TRUE(run.WaitFor("\x1b[10;25r")) << run.Output();
  EXPECT_NE(run.Output().find("\x1b[10;25r", beforeContinue), std::string::npos);
  run.Type("n");
  EXPECT_EQ(run.Wait(), 0) << run.Output();
  EXPECT_NE(run.Output().find("DONE"), std::string::npos);
  // The key once, as the program echoes it at the foot of the window.
  EXPECT_EQ(Count(run.Output().substr(beforeContinue), "\x1b[25;1Hn\r"), 1u) << run.Output();
  EXPECT_BYTES(dir.Read("out.wp"), kOutline50);
  EXPECT_TRUE(TerminalLeftUsable(run));
}

// --- Every kind of end, on a pipe and on a terminal.

// What the output name holds before the run.
enum class OldOutput { kNone, kDocument, kLinkToFullDevice };

struct EndKind {
  const char* name;
  std::string input = kOutline;
  std::string config = {};  // talvo.cnf; none when empty
  std::vector<std::string> args = {};
  bool atQuestion = false;  // pipe: the input ends there; terminal: Ctrl-C or the signal
  int signal = 0;           // terminal only: sent at the question instead of Ctrl-C
  long fileSizeLimit = -1;
  int exitCode = 0;
  std::string console = {};  // on a pipe, all of it
  std::string shownOnTerminal = {};
  const std::string* document = nullptr;  // out.wp after a normal end
  std::vector<OldOutput> outputs = {OldOutput::kNone, OldOutput::kDocument};
};

std::vector<EndKind> EndKinds() {
  static const std::string kLong = MakeLongOutline(false).input.substr(0, 200'000);
  std::vector<EndKind> kinds;
  kinds.push_back({.name = "normal end, 4.2",
                   .args = Convert("out.wp", "/XR=42"),
                   .console = kBanner + kBegin + kDone + kWarning,
                   .shownOnTerminal = "WARNING!",
                   .document = &kOutline42});
  kinds.push_back({.name = "normal end, 5.0",
                   .args = Convert("out.wp", "/XR=50"),
                   .console = kBanner + kBegin + kDone,
                   .shownOnTerminal = "DONE",
                   .document = &kOutline50});
  kinds.push_back(
      {.name = "fatal stop",
       .input = "Notes without a header line\r\n",
       .args = Convert("out.wp", "/XR=50"),
       .exitCode = 3,
       .console = kBanner + kBegin + "Input is not a structured file.\n" + kPipeFatalStop,
       .shownOnTerminal = "Input is not a structured file."});
  kinds.push_back(
      {.name = "bad command-line option",
       .args = Args(Convert("out.wp", "/XR=50"), {"/ZZ=Y"}),
       .exitCode = 3,
       .console = kBanner + "Error in command line. Bad parameter is /ZZ=Y\n" + kPipeFatalStop,
       .shownOnTerminal = "Bad parameter is /ZZ=Y"});
  kinds.push_back({.name = "bad configuration line",
                   .config = "SH=1\r\nZZ=Y\r\nPN=A\r\n",
                   .args = Convert("out.wp", "/XR=50"),
                   .exitCode = 3,
                   .console = kBanner + "Error in configuration file.  Bad line is:\nZZ=Y\n",
                   .shownOnTerminal = "Bad line is:"});
  kinds.push_back({.name = "run-time error, the output past its size limit",
                   .input = kLong,
                   .args = Convert("out.wp", "/XR=42"),
                   .fileSizeLimit = 20'000,
                   .exitCode = 101,
                   .console = kBanner + kBegin + kFullDeviceReport,
                   .shownOnTerminal = "Error code is 101"});
  kinds.push_back({.name = "run-time error, the output a link to a full device",
                   .args = Convert("out.wp", "/XR=50"),
                   .exitCode = 101,
                   .console = kBanner + kBegin + kFullDeviceReport,
                   .shownOnTerminal = "Error code is 101",
                   .outputs = {OldOutput::kLinkToFullDevice}});
  // {DIR} stands for the DOS form of the folder of the run.
  kinds.push_back({.name = "output not created",
                   .args = Convert("nodir/out.wp", "/XR=50"),
                   .exitCode = 3,
                   .console = kBanner + kCannotCreate + "The folder {DIR}\\NODIR does not exist.\n",
                   .shownOnTerminal = "Disk probably full."});
  kinds.push_back({.name = "break key or end of input at a question",
                   .args = Args({"1", "in.pco", "out.wp"}, kAskHeadings50),
                   .atQuestion = true,
                   .exitCode = 255,
                   .console = kBanner + kHeadingsQuestion + kAnswerPrompt +
                              "\nNo answer: give /IH=Y or /IH=N.\n",
                   .shownOnTerminal = kAnswerPrompt + "^C"});
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    kinds.push_back({.name = sig == SIGTERM  ? "SIGTERM at a question"
                             : sig == SIGHUP ? "SIGHUP at a question"
                                             : "SIGQUIT at a question",
                     .args = Args({"1", "in.pco", "out.wp"}, kAskHeadings50),
                     .atQuestion = true,
                     .signal = sig,
                     .exitCode = 128 + sig,
                     .shownOnTerminal = kAnswerPrompt});
  }
  return kinds;
}

void PrepareFolder(const TempDir& dir, const EndKind& kind, OldOutput output) {
  dir.Write("in.pco", kind.input);
  if (!kind.config.empty()) dir.Write("talvo.cnf", kind.config);
  switch (output) {
    case OldOutput::kNone:
      break;
    case OldOutput::kDocument:
      WriteOldOutput(dir, "out.wp");
      break;
    case OldOutput::kLinkToFullDevice:
      ASSERT_EQ(symlink("/dev/full", dir.At("out.wp").c_str()), 0);
      break;
  }
}

// Whatever the end, every file stays as it was, byte for byte and with its
// modification time, and nothing is left behind. Only a normal end gives
// the output its document, with the permission bits of the file it replaced.
void ExpectFolderAfter(const TempDir& dir, const EndKind& kind, OldOutput output,
                       const Snapshot& before) {
  Snapshot after = TakeSnapshot(dir);
  if (kind.exitCode != 0) {
    EXPECT_EQ(after, before);
    return;
  }
  ExpectOnlyOutputChanged(before, after, "out.wp");
  EXPECT_BYTES(dir.Read("out.wp"), *kind.document);
  struct stat st {};
  ASSERT_EQ(lstat(dir.At("out.wp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, output == OldOutput::kDocument ? 0640u : NewFileMode());
}

const char* OutputName(OldOutput output) {
  switch (output) {
    case OldOutput::kNone:
      return "no output before";
    case OldOutput::kDocument:
      return "an older output";
    case OldOutput::kLinkToFullDevice:
      return "a link to /dev/full";
  }
  return "";
}

// Runs each kind of end with each output it is tried with, in a fresh
// folder, then looks at what the folder holds.
void ForEveryEnd(
    bool onTerminal,
    const std::function<void(const EndKind&, const TempDir&, const RunOptions&)>& run) {
  for (const EndKind& kind : EndKinds()) {
    if (kind.signal != 0 && !onTerminal) continue;
    for (OldOutput output : kind.outputs) {
      SCOPED_TRACE(std::string(kind.name) + ", " + OutputName(output));
      TempDir dir;
      PrepareFolder(dir, kind, output);
      if (::testing::Test::HasFatalFailure()) return;
      Snapshot before = TakeSnapshot(dir);
      RunOptions options;
      options.fileSizeLimit = kind.fileSizeLimit;
      run(kind, dir, options);
      ExpectFolderAfter(dir, kind, output, before);
    }
  }
}

TEST(EveryEnd, OnAPipeLeavesEveryFileAsItWasUnlessTheRunEndsNormally) {
  ForEveryEnd(false, [](const EndKind& kind, const TempDir& dir, const RunOptions& options) {
    RunResult r = RunTalvo(kind.args, dir.path(), options);
    EXPECT_EQ(r.exitCode, kind.exitCode);
    EXPECT_BYTES(r.output, WithFolder(kind.console, dir.path()));
  });
}

TEST(EveryEnd, OnATerminalRestoresItAndLeavesEveryFileAsItWasUnlessTheRunEndsNormally) {
  ForEveryEnd(true, [](const EndKind& kind, const TempDir& dir, const RunOptions& options) {
    TerminalRun run(kind.args, dir.path(), options);
    if (kind.atQuestion) {
      ASSERT_TRUE(run.WaitFor(kAnswerPrompt) && run.WaitForKeyMode()) << run.Output();
      if (kind.signal != 0) {
        run.Signal(kind.signal);
      } else {
        run.Interrupt();
      }
    }
    EXPECT_EQ(run.Wait(), kind.exitCode) << run.Output();
    EXPECT_NE(run.Output().find(kind.shownOnTerminal), std::string::npos) << run.Output();
    EXPECT_TRUE(TerminalLeftUsable(run));
  });
}

}  // namespace
}  // namespace talvo::e2e

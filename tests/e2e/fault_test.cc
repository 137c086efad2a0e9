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
#include "end_state.h"
#include "known_outline.h"
#include "run_binary.h"
#include "vt_screen.h"

namespace talvo::e2e {
namespace {

using talvo::testing::HexDump;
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

// Links that loop are refused as the shell refuses them: nothing is
// written, the links stay, and the message says why.
TEST(OutputNotCreated, LinksThatLoopAreRefused) {
  const struct {
    const char* why;
    std::vector<std::string> args;
    std::string message, after;
  } cases[] = {
      {"conversion", Convert("a.wp", "/XR=50"), kCannotCreate, ""},
      {"underline changer",
       {"2", "in.pco", "a.wp"},
       "Cannot create output file.\n",
       kPipeFatalStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", kOutline);
    ASSERT_EQ(symlink("b.wp", dir.At("a.wp").c_str()), 0);
    ASSERT_EQ(symlink("a.wp", dir.At("b.wp").c_str()), 0);
    Snapshot before = TakeSnapshot(dir);
    RunResult r = RunTalvo(c.args, dir.path());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_BYTES(r.output, kBanner + c.message + "Too many levels of symbolic links: " +
                               DosFormOf(dir.path()) + "\\A.WP\n" + c.after);
    EXPECT_EQ(TakeSnapshot(dir), before);
  }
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

// --- libxml2, which the XML formats are written with, is loaded only when
// one of them is written. A file of its name that is no library, found
// first on the loader's path, is refused as a broken installation would be:
// the run stops with the library's name and the loader's reason before it
// writes anything, and an older output stays.
TEST(XmlLibraryNotLoaded, StopsBeforeAnythingIsWritten) {
  const std::string library = TALVO_XML_LIBRARY;
  const struct {
    const char* why;
    std::vector<std::string> args;
    const char* format;
  } cases[] = {
      {"OpenDocument over an older output", Convert("old.odt", "/XR=OD"), "OpenDocument text"},
      {"Office Open XML", Convert("out.docx", "/XR=DX"), "Office Open XML"},
      {"OPML, many files", {"1", "in.pco", "outs/", "/XR=OP", "/XI=N", "/IH=N", "/ST=1"}, "OPML"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", kOutline);
    dir.Write("old.odt", "older");
    dir.MakeDir("outs");
    dir.MakeDir("lib");
    dir.Write("lib/" + library, "not a library\n");
    Snapshot before = TakeSnapshot(dir);
    RunOptions options;
    options.env["LD_LIBRARY_PATH"] = dir.At("lib");
    RunResult r = RunTalvo(c.args, dir.path(), options);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_BYTES(r.output, kBanner + "Cannot load " + library + ", which writes " + c.format +
                               ".\n" + dir.At("lib/" + library) + ": file too short\n" +
                               kPipeFatalStop);
    EXPECT_EQ(TakeSnapshot(dir), before);
  }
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
// removed, and the older output stays as it was. The formats made from the
// events are written on a worker beside the conversion (and the packaged
// ones deflate on one more), which ends with the run.
TEST(BreakKey, CtrlCOrASignalDuringALongConversionLeavesTheOldOutput) {
  const LongOutline quiet = MakeLongOutline(false);
  const LongOutline warning = MakeLongOutline(true);
  const struct {
    const char* why;
    const LongOutline* outline;
    int signal;  // 0: Ctrl-C
    const char* version = "/XR=42";
  } cases[] = {
      {"Ctrl-C", &quiet, 0},
      {"Ctrl-C, with warnings on the console", &warning, 0},
      {"SIGTERM", &quiet, SIGTERM},
      {"SIGHUP", &quiet, SIGHUP},
      {"SIGQUIT", &quiet, SIGQUIT},
      {"Ctrl-C, ODT", &quiet, 0, "/XR=OD"},
      {"SIGTERM, ODT", &quiet, SIGTERM, "/XR=OD"},
      {"Ctrl-C, DOCX", &quiet, 0, "/XR=DX"},
      {"SIGTERM, DOCX", &quiet, SIGTERM, "/XR=DX"},
      {"Ctrl-C, OPML", &quiet, 0, "/XR=OP"},
      {"SIGTERM, OPML", &quiet, SIGTERM, "/XR=OP"},
      {"Ctrl-C, Markdown", &quiet, 0, "/XR=MD"},
      {"SIGHUP, plain text", &quiet, SIGHUP, "/XR=TX"},
      {"Ctrl-C, the page", &quiet, 0, "/XR=HT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", c.outline->input);
    WriteOldOutput(dir, "out.wp");
    if (HasFatalFailure()) return;
    Snapshot before = TakeSnapshot(dir);
    TerminalRun run(Convert("out.wp", c.version), dir.path());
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
// is shown in caret notation, and a byte from 80h up as a character (a
// configuration line's code page) or in hexadecimal (a name that is no
// UTF-8): it cannot set the title, clear the screen or start a sequence.
TEST(EchoedText, ControlBytesAreShownInCaretNotation) {
  const std::string kLine = "\x1b]2;owned\x07\x1b[2J\x7f\tend";
  const std::string kShown = "^[]2;owned^G^[[2J^?\tend";
  const std::string kLongName = "\x1b[2J" + std::string(260, 'a');
  const struct {
    const char* why;
    std::vector<std::string> args;
    std::string console;
    std::string config = {};  // talvo.cnf's line, when not the one above
  } cases[] = {
      {"configuration line", Convert("out.wp", "/XR=50"),
       "Error in configuration file.  Bad line is:\n" + kShown + "\n"},
      {"a name too long to hold",
       {"1", kLongName, "out.wp"},
       "^[[2J" + std::string(260, 'a') + " is not a valid filename\n" + kPipeFatalStop},
      {"a name with the 8-bit CSI and bytes that are no UTF-8",
       {"1",
        "x\x9b"
        "2J\xff\xc3\xa9" +
            std::string(260, 'n'),
        "out.wp"},
       "x<9B>2J<FF>\xc3\xa9" + std::string(260, 'n') + " is not a valid filename\n" +
           kPipeFatalStop},
      {"a configuration line with the 8-bit CSI", Convert("out.wp", "/XR=50"),
       "Error in configuration file.  Bad line is:\nZZ=^[[2J\xc2\xa2Q\n", "ZZ=\x1b[2J\x9bQ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", kOutline);
    dir.Write("talvo.cnf", (c.config.empty() ? kLine : c.config) + "\r\n");
    RunResult r = RunTalvo(c.args, dir.path());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_BYTES(r.output, kBanner + c.console);

    TerminalRun run(c.args, dir.path());
    EXPECT_EQ(run.Wait(), 3);
    const std::string& out = run.Output();
    std::size_t shown = out.find("Ctrl-Break in response to a prompt exits");
    ASSERT_NE(shown, std::string::npos) << out;
    for (const char* sequence : {"\x1b]", "\x1b[2J", "\x07o", "\x7f", "\x9b"}) {
      EXPECT_EQ(out.find(sequence, shown), std::string::npos) << HexDump(out.substr(shown));
    }
  }
}

// While a name is typed the terminal shows a control key as ^X: an escape
// sequence typed or pasted at the prompt is shown, not carried out.
TEST(EchoedText, ControlKeysTypedAtANamePromptAreShownNotCarriedOut) {
  TempDir dir;
  TerminalRun run({}, dir.path());
  ASSERT_TRUE(run.WaitFor(kMenuPrompt)) << run.Output();
  run.Type("1\r");
  ASSERT_TRUE(run.WaitFor("Enter input  filename -->")) << run.Output();
  const std::size_t prompt = run.Output().size();
  run.Type("\x1b[2J\x1b]2;owned\x07x\r");
  ASSERT_TRUE(run.WaitFor("Enter output filename -->")) << run.Output();
  const std::string typed = run.Output().substr(prompt);
  EXPECT_NE(typed.find("^[[2J^[]2;owned^Gx"), std::string::npos) << HexDump(typed);
  for (const char* sequence : {"\x1b[2J", "\x1b]", "\x07"}) {
    EXPECT_EQ(typed.find(sequence), std::string::npos) << HexDump(typed);
  }
  run.Interrupt();
  EXPECT_EQ(run.Wait(), 255);
  EXPECT_TRUE(TerminalLeftUsable(run));
}

// --- The configuration file.

// It must be a regular file of at most 64 KiB: a device, a pipe or a longer
// file (an endless one) is named and ends the run, instead of being read
// for ever or waited on.
TEST(ConfigurationFile, DeviceFifoOrOverlongFileEndsTheRun) {
  const struct {
    const char* why;
    const char* name;
    std::string message;
  } cases[] = {
      {"an endless device", "/dev/zero", "/dev/zero: not a regular file."},
      {"a pipe without a writer", "fifo", "fifo: not a regular file."},
      {"a file longer than 64 KiB", "long.cnf", "long.cnf: longer than 65536 bytes."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", kOutline);
    ASSERT_EQ(mkfifo(dir.At("fifo").c_str(), 0600), 0);
    dir.Write("long.cnf", std::string(70000, '\n'));
    Snapshot before = TakeSnapshot(dir);
    RunResult r =
        RunTalvo(Args(Convert("out.wp", "/XR=50"), {std::string("/XF=") + c.name}), dir.path());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_BYTES(r.output, kBanner + "Error in configuration file " + c.message + "\n");
    EXPECT_EQ(TakeSnapshot(dir), before);
  }
}

// --- Interrupted system calls.

// Every open() of the program fails once with EINTR (a preloaded shim): the
// program takes each one again, so the input is found, the configuration
// read, the old output probed and the document written as without them.
TEST(Interrupted, EveryOpenInterruptedOnceChangesNothing) {
  RunOptions shimmed;
  shimmed.env["LD_PRELOAD"] = TALVO_CALL_SHIM;
  shimmed.env["TALVO_SHIM_INTERRUPT"] = "open";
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

// A signal that comes once the new document is in place changes nothing:
// the run ends with 0, the console's last lines are written, nothing is
// left behind.
TEST(Interrupted, ASignalJustAfterTheRenameEndsTheRunWithZero) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    dir.Write("in.pco", kOutline);
    WriteOldOutput(dir, "out.wp");
    Snapshot before = TakeSnapshot(dir);
    RunOptions o;
    o.env["LD_PRELOAD"] = TALVO_CALL_SHIM;
    o.env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
    o.env["TALVO_SHIM_RAISE_AFTER_RENAME"] = std::to_string(sig);
    RunResult r = RunTalvo(Convert("out.wp", "/XR=50"), dir.path(), o);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_BYTES(r.output, kBanner + kBegin + kDone);
    EXPECT_BYTES(dir.Read("out.wp"), kOutline50);
    ExpectOnlyOutputChanged(before, TakeSnapshot(dir), "out.wp");

    dir.Write("in.pco", kOutline);
    r = RunTalvo({"2", "in.pco", "out.wp"}, dir.path(), o);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_BYTES(r.output, kBanner + "Reading input file\nDone.\n");
  }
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
  // The packaged formats fail at a scratch file of the entry being deflated,
  // while the second thread deflates it.
  static const std::string kLonger = MakeLongOutline(false).input.substr(0, 2'000'000);
  for (const char* version : {"/XR=OD", "/XR=DX"}) {
    kinds.push_back({.name = version[4] == 'O' ? "run-time error past the size limit, ODT"
                                               : "run-time error past the size limit, DOCX",
                     .input = kLonger,
                     .args = Convert("out.wp", version),
                     .fileSizeLimit = 20'000,
                     .exitCode = 101,
                     .console = kBanner + kBegin + kFullDeviceReport,
                     .shownOnTerminal = "Error code is 101"});
  }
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

// The program in a pipeline: - for the standard input and output, a FIFO, a
// descriptor by its /dev/fd name, closed standard descriptors, answers piped
// a line each; and inputs that may be read but not written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "console_texts.h"
#include "known_outline.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

using talvo::testing::kBanner;
using talvo::testing::kPipeFatalStop;
using talvo::testing::kWp42Warning;

const std::string kBegin = "Beginning to read Structured File\n";
const std::string kConverted = kBanner + kBegin + "DONE\n";
// Every setting given: no question is asked.
const std::string kSettings = "/XR=50 /XI=N /IH=N /ST=1";

// Runs a bash command line in dir, with $T the program; the console output
// of the run is what the command leaves on its standard output and error.
RunResult Bash(const std::string& command, const std::string& dir, const RunOptions& options = {}) {
  return RunCommand({"/bin/bash", "-c", "set -o pipefail; T='" + TalvoBinary() + "'; " + command},
                    dir, options);
}

// Each way of reaching the program through a stream gives the document a
// file conversion of the same outline gives, and the console of that run:
// on the standard error where the standard output carries the document.
TEST(Streams, EveryPipeCaseGivesTheDocumentOfAFileConversion) {
  {
    TempDir dir;
    dir.Write("in.pco", kOutline);
    RunResult r = Bash("$T 1 in.pco out.wp5 " + kSettings, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_BYTES(r.output, kConverted);
    ASSERT_BYTES(dir.Read("out.wp5"), kOutline50);
  }
  const struct {
    const char* what;
    std::string command;
    std::string console;
    bool fifo = false;
  } cases[] = {
      {"- as the input", "$T 1 - doc " + kSettings + " < in.pco", kConverted},
      {"- as the input, from a pipe", "cat in.pco | $T 1 - doc " + kSettings, kConverted},
      // The console on the standard error: the bytes on the standard output
      // are the document's alone.
      {"- as the output, into a pipe", "$T 1 in.pco - " + kSettings + " | cat > doc", kConverted},
      {"- as the output, into a file", "$T 1 in.pco - " + kSettings + " > doc", kConverted},
      {"- for both", "$T 1 - - " + kSettings + " < in.pco | cat > doc", kConverted},
      // Its reader may come after the program, which waits for it as the
      // shell's > does.
      {"a FIFO with a reader",
       "mkfifo fifo; $T 1 in.pco fifo " + kSettings + " & sleep 0.2; cat fifo > doc; wait $!",
       kConverted, true},
      {"/dev/stdout, into a pipe", "$T 1 in.pco /dev/stdout " + kSettings + " | cat > doc",
       kConverted},
      {"a descriptor by its /dev/fd name",
       "{ $T 1 in.pco /dev/fd/3 " + kSettings + " 3>&1 1>&2; } | cat > doc", kConverted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("in.pco", kOutline);
    RunResult r = Bash(c.command, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_BYTES(r.output, c.console);
    EXPECT_BYTES(dir.Read("doc"), kOutline50);
    // Nothing else is left: no temporary file beside a FIFO.
    std::vector<std::string> expected = {"doc", "in.pco"};
    if (c.fifo) expected = {"doc", "fifo", "in.pco"};
    EXPECT_EQ(dir.List(), expected);
  }
}

// Run mode 2 reads and writes the standard streams as well.
TEST(Streams, RunModeTwoCopiesFromAndToThem) {
  std::string pco(140, '\0');
  pco[134] = static_cast<char>(140);
  pco[138] = static_cast<char>(142);
  pco +=
      "\x0F"
      "ab";
  const std::string changed = pco.substr(0, 140) + "~ab";
  TempDir dir;
  dir.Write("in.pco", pco);
  RunResult r = Bash("$T 2 - - < in.pco | cat > out.pco", dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_BYTES(r.output, kBanner + "Reading input file\nDone.\n");
  EXPECT_BYTES(dir.Read("out.pco"), changed);

  // More than the image holds is refused, as a file of that size is.
  dir.Write("big.pco", std::string(65537, 'x'));
  r = Bash("$T 2 - - < big.pco | cat > out2.pco", dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_BYTES(r.output, kBanner + "Reading input file\nSorry. File is bigger than 65536 bytes.\n" +
                             kPipeFatalStop);
  EXPECT_EQ(dir.Read("out2.pco"), "");
}

// A standard input that was closed is the end of the console input, never
// the structured file: the question it meets names the option instead.
TEST(Streams, AClosedStandardInputAnswersNoQuestion) {
  TempDir dir;
  dir.Write("in.pco", kOutline);
  RunResult r = Bash("$T 1 in.pco out.wp /XI=N /ST=1 <&-", dir.path());
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_BYTES(r.output, kBanner +
                             "\nDo you want your outline headings indented?\n Answer Y,N : \n"
                             "No answer: give /IH=Y or /IH=N.\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"in.pco"});

  // Every setting given, the run needs no console input at all; closed
  // standard output and error take no file's place either.
  r = Bash("$T 1 in.pco out.wp5 " + kSettings + " <&- >&- 2>&-; echo $?", dir.path());
  EXPECT_EQ(r.output, "0\n");
  EXPECT_BYTES(dir.Read("out.wp5"), kOutline50);
}

// Answers piped a line each answer the questions in turn.
TEST(Streams, AnswersPipedALineEach) {
  TempDir dir;
  dir.Write("in.pco", kOutline);
  RunOptions options;
  options.input = "n\nn\n1\n";
  RunResult r = RunTalvo({"1", "in.pco", "out.wp"}, dir.path(), options);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_BYTES(r.output, kBanner +
                             "Does your outline begin with a \"title\" rather\n"
                             "than an outline heading?\n Answer Y,N : n\n"
                             "\nDo you want your outline headings indented?\n Answer Y,N : n\n"
                             "\nDo you want your TEXT single or double spaced?\n"
                             "choose 1 for single, 2 for double.\nEnter number of choice:1\n" +
                             kBegin + "DONE\n" + kWp42Warning);
  EXPECT_BYTES(dir.Read("out.wp"), kOutline42);
}

// - with the standard input holding the outline: nothing can be asked.
TEST(Streams, TheStandardInputAsTheInputAsksNothing) {
  TempDir dir;
  dir.Write("in.pco", kOutline);
  RunResult r = Bash("$T 1 - out.wp5 /XR=50 /XI=N /ST=1 < in.pco", dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_BYTES(r.output, kBanner +
                             "No question can be asked in this run. Give these settings as "
                             "options\nor in the configuration file:\n"
                             "  /IH=Y or /IH=N   indent the headings\n"
                             "  /IT=Y or /IT=N   indent the text (when the headings are)\n" +
                             kPipeFatalStop);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"in.pco"});
}

// A document is not written onto a terminal.
TEST(Streams, TheStandardOutputOnATerminalIsRefused) {
  TempDir dir;
  dir.Write("in.pco", kOutline);
  TerminalRun run({"1", "in.pco", "-", "/XR=50", "/XI=N", "/IH=N", "/ST=1"}, dir.path());
  EXPECT_EQ(run.Wait(), 3);
  EXPECT_NE(
      run.Output().find("The standard output is a terminal: a document is not written there."),
      std::string::npos)
      << run.Output();
}

// The input is opened for reading only: a file on a read-only mount and
// another user's file that may be read are converted and copied.
TEST(ReadOnlyInputs, AreConvertedAndCopied) {
  std::string pco(140, '\0');
  pco[134] = static_cast<char>(140);
  pco[138] = static_cast<char>(139);
  const bool asRoot = geteuid() == 0;
  bool triedOne = false;
  if (asRoot && access("/usr/bin/unshare", X_OK) == 0) {
    TempDir dir;
    dir.MakeDir("src");
    dir.MakeDir("ro");
    dir.MakeDir("out");
    dir.Write("src/in.pco", kOutline);
    dir.Write("src/notes.pco", pco);
    // A mount of its own, read-only, seen by this run alone.
    RunResult r = RunCommand({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                              "mount --bind src ro && mount -o remount,ro,bind ro && "
                              "{ touch ro/x 2>/dev/null && exit 9; "
                              "'" +
                                  TalvoBinary() + "' 1 ro/in.pco out/in.wp5 " + kSettings +
                                  " && '" + TalvoBinary() + "' 2 ro/notes.pco out/notes.pco; }"},
                             dir.path());
    if (r.exitCode == 9 || r.output.find("mount:") != std::string::npos) {
      ADD_FAILURE() << "the read-only mount was not made: " << r.output;
    } else {
      triedOne = true;
      EXPECT_EQ(r.exitCode, 0) << r.output;
      EXPECT_BYTES(dir.Read("out/in.wp5"), kOutline50);
      EXPECT_BYTES(dir.Read("out/notes.pco"), pco);
    }
  }
  if (asRoot && access("/usr/bin/setpriv", X_OK) == 0) {
    // Root's own file, readable by all; the run as nobody may read it only.
    TempDir dir;
    dir.MakeDir("out");
    dir.Write("in.pco", kOutline);
    dir.Write("notes.pco", pco);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const char* name : {"in.pco", "notes.pco"}) {
      ASSERT_EQ(chmod(dir.At(name).c_str(), 0644), 0);
    }
    ASSERT_EQ(chown(dir.At("out").c_str(), 65534, 65534), 0);
    const std::string asNobody =
        "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups -- '" + TalvoBinary() + "'";
    RunResult r = Bash(asNobody + " 1 in.pco out/in.wp5 " + kSettings + " && " + asNobody +
                           " 2 notes.pco out/notes.pco",
                       dir.path());
    triedOne = true;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_BYTES(dir.Read("out/in.wp5"), kOutline50);
    EXPECT_BYTES(dir.Read("out/notes.pco"), pco);
  }
  if (!asRoot) {
    // Without write permission bits, as a file of another's reads.
    TempDir dir;
    dir.Write("in.pco", kOutline);
    ASSERT_EQ(chmod(dir.At("in.pco").c_str(), 0444), 0);
    RunResult r =
        RunTalvo({"1", "in.pco", "out.wp5", "/XR=50", "/XI=N", "/IH=N", "/ST=1"}, dir.path());
    triedOne = true;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_BYTES(dir.Read("out.wp5"), kOutline50);
  }
  EXPECT_TRUE(triedOne);
}

// Sizes are counted in full: an input past 2 GiB meets the limits of what
// reads it, not a free space that a 32-bit figure had run out of.
TEST(Sizes, AnInputPastTwoGibibytesIsMeasuredInFull) {
  TempDir dir;
  dir.Write("big.pco", "");
  ASSERT_EQ(truncate(dir.At("big.pco").c_str(), 3LL << 30), 0);  // sparse
  RunResult r = RunTalvo({"2", "big.pco", "out.pco"}, dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_BYTES(r.output, kBanner + "Sorry. File is bigger than 65536 bytes.\n" + kPipeFatalStop);
  EXPECT_FALSE(dir.Exists("out.pco"));
}

// At the menu the output's name chooses the WordPerfect version, and the
// line under it says which.
TEST(Menu, TheOutputNameChoosesTheVersion) {
  TempDir dir;
  dir.Write("in.pco", kOutline);
  RunOptions options;
  options.input = "1\nin.pco\nout.wp5\nn\nn\n1\n";
  RunResult r = RunTalvo({}, dir.path(), options);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Enter output filename -->This name asks for WordPerfect 5.0.\n"),
            std::string::npos)
      << r.output;
  EXPECT_BYTES(dir.Read("out.wp5"), kOutline50);
}

}  // namespace
}  // namespace talvo::e2e

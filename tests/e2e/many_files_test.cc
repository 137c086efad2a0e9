// A shelf of outlines in one run: the inputs, the output folder and the
// options after it; each file converted as a run of its own, each failure
// reported with its name and reason while the others go on.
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

const std::vector<std::string> kSettings = {"/XR=50", "/XI=N", "/IH=N", "/ST=1"};

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Some good outlines, one that is not a structured file (over an older
// output, which stays), one that cannot be read, two that would write one
// output, a file that is no .PCO file (not taken from the folder) and a
// hidden one.
void MakeShelf(const TempDir& dir) {
  dir.MakeDir("shelf");
  dir.MakeDir("other");
  dir.MakeDir("out");
  dir.Write("shelf/a.pco", kOutline);
  dir.Write("shelf/B.PCO", kOutline);
  dir.Write("shelf/bad.pco", "not an outline\r\n");
  dir.Write("shelf/c.pco", kOutline);
  dir.Write("shelf/locked.pco", kOutline);
  dir.Write("shelf/notes.txt", kOutline);
  dir.Write("shelf/.hidden.pco", kOutline);
  dir.Write("other/C.PCO", kOutline);
  dir.Write("out/bad.wp5", "older");
  ASSERT_EQ(chmod(dir.At("shelf/locked.pco").c_str(), 0), 0);
  if (geteuid() == 0) {
    // Root reads any file: the run goes as nobody, who may not read that one.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const char* path : {"shelf", "other", "out", "out/bad.wp5"}) {
      ASSERT_EQ(chown(dir.At(path).c_str(), 65534, 65534), 0);
    }
  }
}

// The program, as nobody when the tests run as root.
std::vector<std::string> AsAnotherUser(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TalvoBinary()};
  if (geteuid() == 0) {
    argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
            TalvoBinary()};
  }
  return With(argv, args);
}

TEST(ManyFiles, AShelfOfOutlinesOnAPipe) {
  if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "running as root without /usr/bin/setpriv to run as another user";
  }
  TempDir dir;
  MakeShelf(dir);
  if (HasFatalFailure()) return;
  RunResult r =
      RunCommand(AsAnotherUser(With({"1", "shelf", "other/C.PCO", "out/"}, kSettings)), dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_BYTES(r.output,
               WithFolder(kBanner + "SHELF\\A.PCO -> out/a.wp5\n"
                                    "SHELF\\B.PCO -> out/B.WP5\n"
                                    "SHELF\\BAD.PCO: not converted.\n"
                                    "  Input is not a structured file.\n"
                                    "SHELF\\C.PCO: not converted: OTHER\\C.PCO would write "
                                    "out/c.wp5 as well.\n"
                                    "SHELF\\LOCKED.PCO: not converted.\n"
                                    "  cannot find --or open-- input file\n"
                                    "  Permission denied: {DIR}\\SHELF\\LOCKED.PCO\n"
                                    "OTHER\\C.PCO: not converted: SHELF\\C.PCO would write "
                                    "out/C.WP5 as well.\n"
                                    "2 of 6 files converted; 4 failed.\n",
                          dir.path()));
  // Only whole documents, and the older output of the file that failed.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"other", "out", "shelf"}));
  std::vector<std::string> outputs;
  for (const char* name : {"a.wp5", "B.WP5", "bad.wp5", "c.wp5", "C.WP5", "locked.wp5"}) {
    if (dir.Exists(std::string("out/") + name)) outputs.push_back(name);
  }
  EXPECT_EQ(outputs, (std::vector<std::string>{"a.wp5", "B.WP5", "bad.wp5"}));
  EXPECT_BYTES(dir.Read("out/a.wp5"), kOutline50);
  EXPECT_BYTES(dir.Read("out/B.WP5"), kOutline50);
  EXPECT_BYTES(dir.Read("out/bad.wp5"), "older");
  RunResult listing = RunCommand({"/bin/ls", "-A", "out"}, dir.path());
  EXPECT_EQ(listing.output, "B.WP5\na.wp5\nbad.wp5\n");
}

// On a terminal the progress is one line in place; the lines of the files
// that failed stay above it.
TEST(ManyFiles, OnATerminalTheProgressIsALineInPlace) {
  TempDir dir;
  dir.MakeDir("out");
  dir.Write("a.pco", kOutline);
  dir.Write("b.pco", "not an outline\r\n");
  dir.Write("c.pco", kOutline);
  TerminalRun run(With({"1", "a.pco", "b.pco", "c.pco", "out"}, kSettings), dir.path());
  EXPECT_EQ(run.Wait(), 3) << run.Output();
  const std::string& out = run.Output();
  for (const char* part :
       {"\r[--------------------] 1/3 A.PCO\x1b[K", "\r[######--------------] 2/3 B.PCO\x1b[K",
        "\r[#############-------] 3/3 C.PCO\x1b[K", "\r\x1b[KB.PCO: not converted.\r",
        "  Input is not a structured file.\r", "\r\x1b[K\a2 of 3 files converted; 1 failed.\r"}) {
    EXPECT_NE(out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(out.find("A.PCO ->"), std::string::npos);
  EXPECT_BYTES(dir.Read("out/a.wp5"), kOutline50);
  EXPECT_BYTES(dir.Read("out/c.wp5"), kOutline50);
  EXPECT_FALSE(dir.Exists("out/b.wp5"));
}

// The format's own extension, by the options or the configuration file;
// run mode 2 keeps each name; options come only after the folder.
TEST(ManyFiles, TheFormatNamesTheOutputsAndModeTwoKeepsTheNames) {
  TempDir dir;
  dir.MakeDir("out");
  dir.Write("notes.pco", kOutline);
  dir.Write("talvo.cnf", "XI=N\r\nIH=N\r\nST=1\r\n");
  // An input by its full name: a name, not an option, before the folder.
  const std::string input = dir.At("notes.pco");
  std::string shown = input;
  for (char& c : shown) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  RunResult r = RunTalvo({"1", input, "out"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_BYTES(r.output, kBanner + shown + " -> out/notes.wp\n1 of 1 files converted.\n" +
                             testing::kWp42Warning);
  EXPECT_BYTES(dir.Read("out/notes.wp"), kOutline42);

  std::string pco(140, '\0');
  pco[134] = static_cast<char>(140);
  pco[138] = static_cast<char>(139);
  dir.Write("copy.pco", pco);
  r = RunTalvo({"2", "copy.pco", "out/", "/ignored"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_BYTES(r.output, kBanner + "COPY.PCO -> out/copy.pco\n1 of 1 files copied.\n");
  EXPECT_BYTES(dir.Read("out/copy.pco"), pco);
}

// No question is asked: what no option and no configuration line gives
// stops the run before the first file; a folder that is not there too.
TEST(ManyFiles, WhatStopsTheRunBeforeTheFirstFile) {
  TempDir dir;
  dir.MakeDir("out");
  dir.Write("a.pco", kOutline);
  RunResult r = RunTalvo({"1", "a.pco", "out/", "/XI=N", "/IH=N"}, dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_BYTES(r.output, kBanner +
                             "No question can be asked in this run. Give these settings as "
                             "options\nor in the configuration file:\n"
                             "  /ST=1 or /ST=2   text spacing\n"
                             "  /SH=1 or /SH=2   heading spacing (when the text is double-spaced)\n"
                             "\n");
  r = RunTalvo(With({"1", "a.pco", "new/"}, kSettings), dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_BYTES(r.output,
               WithFolder(kBanner + "The folder {DIR}\\NEW does not exist.\n\n", dir.path()));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.pco", "out"}));
  EXPECT_EQ(RunCommand({"/bin/ls", "-A", "out"}, dir.path()).output, "");
}

}  // namespace
}  // namespace talvo::e2e

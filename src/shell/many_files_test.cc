#include "shell/many_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "console_texts.h"
#include "fake_platform.h"
#include "in_process.h"
#include "shell/run_flow.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::kBanner;
using testing::kFatalStop;
using testing::RunUntilEnd;
using testing::StartFresh;

const std::string kStart = "[CLS][LOW]" + kBanner + "[WIN 1,10,80,25]";
const std::string kGood = ".HEAD 1  Notes\r\n     Some text.\r\n";
const std::string kOther = ".HEAD 1  Other\r\n     More text, @** a note\\ here.\r\n";
// Every setting that has a question.
const std::vector<std::string> kAnswers = {"/XI=N", "/IH=N", "/ST=1"};

std::vector<std::string> With(std::vector<std::string> params,
                              const std::vector<std::string>& more) {
  params.insert(params.end(), more.begin(), more.end());
  return params;
}

// The document that a run of the program on that one file writes.
std::string ConvertedAlone(const std::string& input, const std::vector<std::string>& options) {
  FakePlatform alone;
  StartFresh(alone, &ExitHandler);
  alone.AddFile("C:\\WORK\\IN.PCO", input);
  alone.SetParams(With({"1", "in.pco", "out.doc"}, options));
  EXPECT_EQ(RunUntilEnd(RunProgram), 0) << alone.Screen();
  return alone.FileData("C:\\WORK\\OUT.DOC");
}

class ManyFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFresh(fake, &ExitHandler);
    fake.SetTerminal(false);
  }
  int Run(const std::vector<std::string>& params) {
    fake.SetParams(params);
    return RunUntilEnd(RunProgram);
  }
  FakePlatform fake;
};

TEST_F(ManyFilesTest, TheOutputFolderIsTheLastFolderFromTheThirdParameterOn) {
  const struct {
    std::vector<std::string> params;
    int folder;
  } cases[] = {
      {{"1", "a.pco", "out.wp"}, 0},
      {{"1", "a.pco", "out/"}, 3},
      {{"1", "a.pco", "out\\"}, 3},
      {{"1", "a.pco", "dir"}, 3},  // an existing folder
      {{"1", "a.pco", "b.pco", "dir", "/XI=N"}, 4},
      {{"1", "a.pco", "dir", "b.pco", "new/", "/XI=N"}, 5},
      {{"1", "a.pco", "dir/", "/tmp/x.pco"}, 3},  // /tmp/x.pco is no folder
      {{"1", "dir", "out.wp"}, 0},                // a folder as the only input: the one-file form
      {{"1", "a.pco", "-"}, 0},
  };
  fake.AddDirectory("C:\\WORK\\DIR");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params[2]);
    fake.SetParams(c.params);
    EXPECT_EQ(OutputFolderParam(), c.folder);
  }
}

TEST_F(ManyFilesTest, AnOutputNameIsTheInputsWithTheFormatsExtension) {
  const struct {
    const char* folder;
    const char* input;
    const char* extension;
    const char* output;
  } cases[] = {
      {"out/", "notes.pco", ".WP5", "out/notes.wp5"},
      {"out", "shelf/NOTES.PCO", ".WP5", "out/NOTES.WP5"},
      {"C:\\OUT", "a", ".WP", "C:\\OUT\\a.wp"},
      {"out/", "my.notes.pco", ".HTML", "out/my.notes.html"},
      {"out/", "Mixed.Pco", ".WP5", "out/Mixed.wp5"},
      {"out/", "d:\\x.dir\\plain", ".WP", "out/plain.wp"},
      {"out/", "shelf/notes.pco", "", "out/notes.pco"},  // run mode 2 keeps the name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(OutputNameIn(AsBytes(c.folder), AsBytes(c.input), c.extension).view(), c.output);
  }
}

// A folder of outlines: the good ones converted, each failure reported with
// its name and reason, nothing partial left anywhere, and the exit code of
// the first failure.
TEST_F(ManyFilesTest, AShelfOfOutlinesOnAPipe) {
  fake.AddFile("C:\\WORK\\SHELF\\B.PCO", kOther);
  fake.AddFile("C:\\WORK\\SHELF\\a.pco", kGood);
  fake.AddFile("C:\\WORK\\SHELF\\BAD.PCO", "not an outline\r\n");
  fake.AddFile("C:\\WORK\\SHELF\\LOST.PCO", kGood).unreadable = true;
  fake.AddFile("C:\\WORK\\SHELF\\README.TXT", "not looked at");
  fake.AddFile("C:\\WORK\\SHELF\\.HIDDEN.PCO", kGood);
  fake.AddFile("C:\\WORK\\OTHER\\A.PCO", kOther);  // a second A.WP5
  fake.AddFile("C:\\WORK\\OUT\\BAD.WP5", "older");
  fake.AddDirectory("C:\\WORK\\OUT");
  // The run reads the files it lists as the host spells them; the fake
  // spells every name in capitals.
  EXPECT_EQ(Run(With({"1", "shelf", "other/a.pco", "out/", "/XR=50"}, kAnswers)), 3);
  EXPECT_BYTES(fake.FileData("C:\\WORK\\OUT\\B.WP5"),
               ConvertedAlone(kOther, With({"/XR=50"}, kAnswers)));
  EXPECT_BYTES(fake.FileData("C:\\WORK\\OUT\\BAD.WP5"), "older");
  EXPECT_FALSE(fake.HasFile("C:\\WORK\\OUT\\A.WP5"));
  EXPECT_FALSE(fake.HasFile("C:\\WORK\\OUT\\LOST.WP5"));
  EXPECT_EQ(
      fake.Files(),
      (std::vector<std::string>{
          "C:\\WORK\\OTHER\\A.PCO", "C:\\WORK\\OUT\\B.WP5", "C:\\WORK\\OUT\\BAD.WP5",
          "C:\\WORK\\SHELF\\.HIDDEN.PCO", "C:\\WORK\\SHELF\\A.PCO", "C:\\WORK\\SHELF\\B.PCO",
          "C:\\WORK\\SHELF\\BAD.PCO", "C:\\WORK\\SHELF\\LOST.PCO", "C:\\WORK\\SHELF\\README.TXT"}));
  EXPECT_BYTES(fake.Screen(), kBanner +
                                  "SHELF\\A.PCO: not converted: OTHER\\A.PCO would write "
                                  "out/A.WP5 as well.\n"
                                  "SHELF\\B.PCO -> out/B.WP5\n"
                                  "SHELF\\BAD.PCO: not converted.\n"
                                  "  Input is not a structured file.\n"
                                  "SHELF\\LOST.PCO: not converted.\n"
                                  "  cannot find --or open-- input file\n"
                                  "  Permission denied: C:\\WORK\\SHELF\\LOST.PCO\n"
                                  "OTHER\\A.PCO: not converted: SHELF\\A.PCO would write "
                                  "out/a.wp5 as well.\n"
                                  "\a1 of 5 files converted; 4 failed.\n");
}

// A terminal shows the progress on one line in place and lists only the
// files that have something to say.
TEST_F(ManyFilesTest, OnATerminalTheProgressIsOneLineInPlace) {
  fake.SetTerminal(true);
  fake.AddFile("C:\\WORK\\A.PCO", kGood);
  fake.AddFile("C:\\WORK\\B.PCO", "no outline\r\n");
  fake.AddFile("C:\\WORK\\C.PCO", kOther);
  fake.AddDirectory("C:\\WORK\\OUT");
  EXPECT_EQ(Run(With({"1", "a.pco", "b.pco", "c.pco", "out"}, kAnswers)), 3);
  EXPECT_EQ(fake.Statuses(), (std::vector<std::string>{
                                 "[--------------------] 1/3 A.PCO",
                                 "[######--------------] 2/3 B.PCO",
                                 "[#############-------] 3/3 C.PCO",
                             }));
  EXPECT_BYTES(fake.Screen(), kBanner +
                                  "B.PCO: not converted.\n"
                                  "  Input is not a structured file.\n"
                                  "\a2 of 3 files converted; 1 failed.\n" +
                                  testing::kWp42Warning);
  EXPECT_TRUE(fake.HasFile("C:\\WORK\\OUT\\A.WP"));
  EXPECT_TRUE(fake.HasFile("C:\\WORK\\OUT\\C.WP"));
}

// No question is asked: what the options and the configuration file leave
// open stops the run before the first file, naming what to give.
TEST_F(ManyFilesTest, SettingsThatWouldBeAskedForStopTheRunFirst) {
  fake.AddFile("C:\\WORK\\A.PCO", kGood);
  fake.AddFile("C:\\WORK\\TALVO.CNF", "IH=Y\r\n");
  fake.AddDirectory("C:\\WORK\\OUT");
  EXPECT_EQ(Run({"1", "a.pco", "out/", "/ST=2"}), 3);
  EXPECT_BYTES(fake.Log(),
               kStart +
                   "\aNo question can be asked in this run. Give these settings as options\n"
                   "or in the configuration file:\n"
                   "  /XI=Y or /XI=N   the outline begins with a title\n"
                   "  /CN=Y or /CN=N   centre the title (when there is one)\n"
                   "  /IT=Y or /IT=N   indent the text (when the headings are)\n"
                   "  /SH=1 or /SH=2   heading spacing (when the text is double-spaced)\n" +
                   kFatalStop);
  EXPECT_EQ(fake.Files(), (std::vector<std::string>{"C:\\WORK\\A.PCO", "C:\\WORK\\TALVO.CNF"}));
}

// Run mode 2 takes the same form: each copy keeps its input's name.
TEST_F(ManyFilesTest, RunModeTwoCopiesEachFileIntoTheFolder) {
  std::string pco(140, '\0');
  pco[134] = static_cast<char>(140);
  pco[138] = static_cast<char>(139);
  fake.AddFile("C:\\WORK\\A.PCO", pco);
  fake.AddFile("C:\\WORK\\B.TXT", pco);
  fake.AddDirectory("C:\\WORK\\OUT");
  EXPECT_EQ(Run({"2", "a.pco", "b.txt", "out", "/ignored"}), 3);
  EXPECT_BYTES(fake.FileData("C:\\WORK\\OUT\\a.pco"), pco);
  EXPECT_BYTES(fake.Screen(), kBanner +
                                  "A.PCO -> out/a.pco\n"
                                  "B.TXT: not converted.\n"
                                  "  Input must be a .PCO file. Aborting.\n"
                                  "\a1 of 2 files copied; 1 failed.\n");
}

// An unexpected failure ends the whole run, as it ends a run of one file:
// the files done stay, the one in progress leaves nothing.
TEST_F(ManyFilesTest, ARunTimeErrorEndsTheRunAfterTheFilesDone) {
  fake.AddFile("C:\\WORK\\A.PCO", kGood);
  fake.AddFile("C:\\WORK\\B.PCO", kOther).readError = 30;
  fake.AddFile("C:\\WORK\\C.PCO", kGood);
  fake.AddDirectory("C:\\WORK\\OUT");
  EXPECT_EQ(Run(With({"1", "a.pco", "b.pco", "c.pco", "out/"}, kAnswers)), 30);
  EXPECT_BYTES(fake.Screen(), kBanner +
                                  "A.PCO -> out/a.wp\n"
                                  "B.PCO: not converted.\n"
                                  "\n\aUnrecognized error. Aborting.\nError code is 30\n");
  EXPECT_EQ(fake.Files(), (std::vector<std::string>{"C:\\WORK\\A.PCO", "C:\\WORK\\B.PCO",
                                                    "C:\\WORK\\C.PCO", "C:\\WORK\\OUT\\A.WP"}));
}

TEST_F(ManyFilesTest, InputsThatGiveNoFileAreReportedAndTheOthersGoOn) {
  fake.AddFile("C:\\WORK\\A.PCO", kGood);
  fake.AddDirectory("C:\\WORK\\EMPTY");
  fake.AddDirectory("C:\\WORK\\OUT");
  EXPECT_EQ(Run(With({"1", "-", "empty", "missing/", "a.pco", "out/"}, kAnswers)), 3);
  EXPECT_BYTES(fake.Screen(),
               kBanner +
                   "-: not converted: the standard input cannot be one of many inputs.\n"
                   "EMPTY: not converted: the folder holds no .PCO file.\n"
                   "MISSING\\: not converted: the folder cannot be read.\n"
                   "A.PCO -> out/a.wp\n"
                   "\a1 of 4 files converted; 3 failed.\n" +
                   testing::kWp42Warning);
}

TEST_F(ManyFilesTest, AnOutputFolderThatIsNotThereStopsTheRun) {
  fake.AddFile("C:\\WORK\\A.PCO", kGood);
  EXPECT_EQ(Run(With({"1", "a.pco", "new/"}, kAnswers)), 3);
  EXPECT_BYTES(fake.Screen(),
               kBanner + "\aThe folder C:\\WORK\\NEW does not exist.\n" + kFatalStop);
  EXPECT_EQ(fake.Files(), std::vector<std::string>{"C:\\WORK\\A.PCO"});
}

// What a file's run writes is shown under its name up to a bound; the lines
// past it are counted, so that a file full of warnings cannot fill memory.
TEST_F(ManyFilesTest, TheLinesOfAFileAreHeldUpToABound) {
  std::string noisy = ".HEAD 1  Noisy\r\n";
  for (int i = 0; i < 200; ++i) noisy += "@Sx\r\n";
  fake.AddFile("C:\\WORK\\N.PCO", noisy);
  fake.AddDirectory("C:\\WORK\\OUT");
  EXPECT_EQ(Run(With({"1", "n.pco", "out/"}, kAnswers)), 0);
  // 44 characters and a line end each: 91 fit in 4,096 bytes.
  std::string held;
  for (int i = 0; i < 91; ++i) held += "  Error in number after @S.  Ignoring command.\n";
  EXPECT_BYTES(fake.Screen(), kBanner + "N.PCO -> out/n.wp\n" + held + "  (109 more lines)\n" +
                                  "\a1 of 1 files converted.\n" + testing::kWp42Warning);
}

}  // namespace
}  // namespace talvo

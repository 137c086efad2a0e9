#include "shell/file_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "fake_platform.h"
#include "in_process.h"
#include "settings/run_state.h"
#include "shell/run_flow.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::RunUntilEnd;
using testing::StartFresh;

constexpr const char* kFatalTail = "\a\a\a\n";

// Drives C: (current directory C:\WORK, the current drive), D: (current
// directory D:\TEXTS) and E: (at its root).
class FileSetupTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }

  void Fresh() {
    fake = FakePlatform();
    run = RunState{};
    setup = SetupState{};
    fake.AddDrive('D', "D:\\TEXTS");
    fake.AddDrive('E', "E:\\");
    StartFresh(fake, &ExitHandler);
  }

  // The working values as SetUpFiles leaves them for the current drive.
  void UseCurrentDirectory(const char* withBackslash) {
    setup.CurrentDirectory.Assign(withBackslash);
    setup.CurrentDrive.Assign(setup.CurrentDirectory.bytes());
  }

  // SetUpFiles on the two names as stored; the exit code, -1 when it returned.
  int SetUp2(const std::string& in, const std::string& out, bool fromCommandLine) {
    run.InputFileName.Assign(in);
    run.OutputFileName.Assign(out);
    run.NamesFromCommandLine = fromCommandLine;
    return RunUntilEnd([this] { SetUpFiles(run, setup); });
  }

  FakePlatform fake;
  RunState run;
  SetupState setup;
};

// A name's parts may be as long as the host allows; only a whole name that
// cannot be held, as given or once expanded, is malformed.
TEST_F(FileSetupTest, LongNamesPassUnlessTheWholeNameCannotBeHeld) {
  struct Case {
    std::string name;  // the output name on the command line
    bool valid;
  };
  const Case cases[] = {
      {"my-long-outline.pco", true},
      {"meeting-notes.wp5", true},
      {"out.wp50", true},
      {"LONGFILENAME.PCO", true},
      {"FILE.TEXT", true},
      {"notes.v2.backup.wp5", true},
      {"C:\\a-long-folder.name\\out", true},
      {std::string(246, 'n'), true},   // C:\WORK\ (8), the name and a final dot: 255
      {std::string(247, 'n'), false},  // expanded, 256
      {std::string(256, 'n'), false},  // as given
      {"C:\\" + std::string(253, 'd'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    fake.AddFile("C:\\WORK\\IN.PCO", "abc");
    fake.SetParams({"1", "in.pco", c.name});
    EXPECT_EQ(RunUntilEnd([&] {
                ReadCommandLineFiles(run);
                SetUpFiles(run, setup);
              }),
              c.valid ? -1 : 3);
    EXPECT_EQ(run.FilesReady, c.valid);
    EXPECT_BYTES(fake.Screen(), c.valid
                                    ? std::string()
                                    : "\a" + c.name + " is not a valid filename\n" + kFatalTail);
  }
}

TEST_F(FileSetupTest, ExpandFileNameMakesFullUpperCasePaths) {
  struct Case {
    const char* name;
    const char* expanded;
  };
  const Case cases[] = {
      {"report", "C:\\WORK\\REPORT."},
      {"\\tmp\\a.pco", "C:\\TMP\\A.PCO"},
      {"sub\\a.pco", "C:\\WORK\\SUB\\A.PCO"},
      {"..\\old\\n.pco", "C:\\WORK\\..\\OLD\\N.PCO"},
      {"C:\\MY.DIR\\FILE", "C:\\MY.DIR\\FILE"},  // the path's dot counts
      {"c:\\x", "C:\\X."},
      {"d:report.pco", "D:\\TEXTS\\REPORT.PCO"},
      {"d:\\a", "D:\\A."},
      {"e:report.pco", "E:REPORT.PCO"},  // a drive at its root
      {"q:report", "Q:REPORT."},         // a drive that does not exist
      {"1:x", "1:X."},                   // no drive letter at all
      {"", "C:\\WORK\\."},
      {"a.b\xe4z", "C:\\WORK\\A.B\xe4Z"},  // only a to z are upper-cased
  };
  UseCurrentDirectory("C:\\WORK\\");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileName name(std::string_view(c.name));
    EXPECT_TRUE(ExpandFileName(setup, name));
    EXPECT_EQ(name.view(), c.expanded);
  }
}

TEST_F(FileSetupTest, ExpandFileNameOnDriveDAtItsRootAndAsCurrentDrive) {
  fake.DriveOf('D').currentDirectory = "D:\\";
  UseCurrentDirectory("D:\\");
  const std::pair<const char*, const char*> cases[] = {
      {"d:report.pco", "D:REPORT.PCO"},
      {"report.pco", "D:\\REPORT.PCO"},
      {"\\x\\y", "D:\\X\\Y."},
      {"c:a", "C:\\WORK\\A."},
  };
  for (auto [in, out] : cases) {
    FileName name(std::string_view{in});
    EXPECT_TRUE(ExpandFileName(setup, name));
    EXPECT_EQ(name.view(), out);
  }
}

TEST_F(FileSetupTest, ExpansionThatDoesNotFitIsRefusedAndLeavesTheName) {
  UseCurrentDirectory("C:\\WORK\\");
  // C:\WORK\ (8) + name + final dot.
  FileName fits(std::string(244, 'a') + "\\b");
  EXPECT_TRUE(ExpandFileName(setup, fits));
  EXPECT_EQ(fits.size(), 255u);
  EXPECT_EQ(fits.view(), "C:\\WORK\\" + std::string(244, 'A') + "\\B.");

  const std::string tooLong = std::string(245, 'a') + "\\b";
  FileName name(tooLong);
  EXPECT_FALSE(ExpandFileName(setup, name));
  EXPECT_EQ(name.view(), tooLong);

  // Through a drive's own current directory.
  fake.DriveOf('D').currentDirectory = "D:\\" + std::string(245, 'T');
  FileName onD(std::string_view("d:report.pco"));
  EXPECT_FALSE(ExpandFileName(setup, onD));
  EXPECT_EQ(onD.view(), "d:report.pco");

  // A current directory that filled the capacity has lost its final
  // backslash: relative names no longer fit, rooted ones do.
  setup.CurrentDirectory.Assign("C:\\" + std::string(252, 'W'));
  setup.CurrentDirectory.Append('\\');
  FileName relative(std::string_view("a"));
  EXPECT_FALSE(ExpandFileName(setup, relative));
  FileName rooted(std::string_view("\\a"));
  EXPECT_TRUE(ExpandFileName(setup, rooted));
  EXPECT_EQ(rooted.view(), "C:\\A.");
}

TEST_F(FileSetupTest, CommandLineGivesModeAndNames) {
  fake.SetParams({"1", "A", "B", "/options", "more"});
  fake.AddFile("C:\\WORK\\A", "text");
  EXPECT_EQ(RunUntilEnd([&] { ReadCommandLineFiles(run); }), -1);
  EXPECT_TRUE(run.NamesFromCommandLine);
  EXPECT_EQ(run.Mode, RunMode::Convert);
  EXPECT_EQ(RunUntilEnd([&] { SetUpFiles(run, setup); }), -1);
  EXPECT_TRUE(run.FilesReady);
  EXPECT_EQ(run.InputFileName.view(), "C:\\WORK\\A.");
  EXPECT_EQ(run.OutputFileName.view(), "C:\\WORK\\B.");
  EXPECT_EQ(fake.Screen(), "");
  EXPECT_EQ(fake.OpenFileCount(), 0);
}

TEST_F(FileSetupTest, NamesExpandFromTheCurrentDriveAtItsRoot) {
  fake.SetCurrentDrive('E');
  fake.AddFile("E:\\A", "text");
  EXPECT_EQ(SetUp2("a", "sub\\b", true), -1);
  EXPECT_EQ(run.InputFileName.view(), "E:\\A.");
  EXPECT_EQ(run.OutputFileName.view(), "E:\\SUB\\B.");
  EXPECT_EQ(setup.CurrentDrive.view(), "E:");
}

TEST_F(FileSetupTest, CommandLineParameterRules) {
  struct Case {
    std::vector<std::string> params;
    int exitCode;  // -1: accepted
    const char* message;
    int runMode;
  };
  const char* notEnough = "not enough parameters on command line\nSee talvo --help.\n";
  const char* badFirst = "error in first parameter; aborting\nSee talvo --help.\n";
  const Case cases[] = {
      {{}, 3, notEnough, 0},
      {{"1"}, 3, notEnough, 0},
      {{"1", "a"}, 3, notEnough, 0},
      {{"3", "a", "b"}, 3, badFirst, 0},
      {{"x", "a", "b"}, 3, badFirst, 0},
      {{"-1", "a", "b"}, 3, badFirst, 0},
      {{"0", "a", "b"}, 3, badFirst, 0},
      {{"", "a", "b"}, 3, badFirst, 0},
      {{"1x", "a", "b"}, 3, badFirst, 0},
      {{"$10001", "a", "b"}, 3, badFirst, 0},  // 65537 must not wrap to 1
      {{"1", "a", "b"}, -1, "", 1},
      {{"+2", "a", "b"}, -1, "", 2},
      {{"02", "a", "b"}, -1, "", 2},
      {{"$2", "a", "b"}, -1, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.empty() ? "(none)" : c.params[0]);
    Fresh();
    fake.SetParams(c.params);
    EXPECT_EQ(RunUntilEnd([&] { ReadCommandLineFiles(run); }), c.exitCode);
    EXPECT_BYTES(fake.Screen(), c.exitCode == 3 ? std::string(c.message) + kFatalTail : "");
    EXPECT_EQ(fake.PausedMilliseconds(), c.exitCode == 3 ? 5000 : 0);
    EXPECT_EQ(static_cast<int>(run.Mode), c.runMode);
  }
}

TEST_F(FileSetupTest, ParametersTakeSlashAsBackslash) {
  fake.SetParams({"2", "../old/notes.pco", std::string(255, 'o')});
  EXPECT_EQ(RunUntilEnd([&] { ReadCommandLineFiles(run); }), -1);
  EXPECT_EQ(run.InputFileName.view(), "..\\old\\notes.pco");
  EXPECT_EQ(run.OutputFileName.view(), std::string(255, 'o'));
}

// Cut at 255 characters, a longer name would denote another file.
TEST_F(FileSetupTest, AParameterTooLongToHoldIsNotAValidName) {
  const std::string tooLong = "C:\\" + std::string(250, 'd') + "\\A.PCO";
  fake.SetParams({"1", tooLong, "OUT.WP"});
  EXPECT_EQ(RunUntilEnd([&] { ReadCommandLineFiles(run); }), 3);
  EXPECT_BYTES(fake.Screen(), "\a" + tooLong + " is not a valid filename\n\a\a\a\n");
}

// Every failure of the table: in command-line mode the message and a fatal
// stop, in menu mode the message and a return with the flag still false.
TEST_F(FileSetupTest, EachFailedCheckStopsOnTheCommandLineAndAsksAgainInTheMenu) {
  const std::string longPath = std::string(245, 'a') + "\\b";
  struct Case {
    const char* what;
    std::string in, out;
    std::function<void(FakePlatform&)> prepare;
    std::string message;
  };
  auto withInput = [](FakePlatform& f) { f.AddFile("C:\\WORK\\IN.PCO", "abc"); };
  const Case cases[] = {
      {"input expansion too long, output not tested", longPath, longPath + "x", withInput,
       "\a" + longPath + " is not a valid filename\n"},
      {"output expansion too long", "in.pco", longPath, withInput,
       "\a" + longPath + " is not a valid filename\n"},
      {"same expanded names", "in.pco", "C:\\WORK\\IN.PCO", withInput,
       "\ainput and output files must be different\n"},
      {"missing input", "missing.pco", "out", withInput,
       "\acannot find --or open-- input file\nC:\\WORK\\MISSING.PCO does not exist.\n"},
      {"input is a directory", "sub", "out",
       [](FakePlatform& f) { f.AddDirectory("C:\\WORK\\SUB."); },
       "\acannot find --or open-- input file\nC:\\WORK\\SUB is a folder.\n"},
      {"empty input name: the directory itself", "", "out", withInput,
       "\acannot find --or open-- input file\nC:\\WORK\\ is a folder.\n"},
      {"input path not found", "nodir\\in.pco", "out", withInput,
       "\acannot find --or open-- input file\nThe folder C:\\WORK\\NODIR does not exist.\n"},
      {"output is a folder", "in.pco", "sub",
       [](FakePlatform& f) {
         f.AddFile("C:\\WORK\\IN.PCO", "abc");
         f.AddDirectory("C:\\WORK\\SUB");
       },
       "\aC:\\WORK\\SUB is a folder, not a file.\n"},
      {"output name ends in a folder separator", "in.pco", "new\\", withInput,
       "\aC:\\WORK\\NEW\\ is a folder, not a file.\n"},
      {"too little space", "in.pco", "out",
       [](FakePlatform& f) {
         f.AddFile("C:\\WORK\\IN.PCO", "abc");
         f.DriveOf('C').freeBytes = 3;
       },
       "\anot enough space on output drive\n"},
      {"output drive missing, nothing needed", "in.pco", "q:out",
       [](FakePlatform& f) { f.AddFile("C:\\WORK\\IN.PCO"); },
       "\anot enough space on output drive\n"},
  };
  for (const Case& c : cases) {
    for (bool fromCommandLine : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (fromCommandLine ? " (command line)" : " (menu)"));
      Fresh();
      c.prepare(fake);
      EXPECT_EQ(SetUp2(c.in, c.out, fromCommandLine), fromCommandLine ? 3 : -1);
      EXPECT_FALSE(run.FilesReady);
      EXPECT_BYTES(fake.Screen(), fromCommandLine ? c.message + kFatalTail : c.message);
      EXPECT_EQ(fake.PausedMilliseconds(), fromCommandLine ? 5000 : 0);
      EXPECT_EQ(fake.OpenFileCount(), 0);
    }
  }
}

TEST_F(FileSetupTest, FreeSpaceNeedsTheMarginOnWhatTheOutputAdds) {
  struct Case {
    std::size_t inputSize;
    long long outputSize;  // -1: no output file yet
    std::int32_t freeBytes;
    bool passes;
  };
  const Case cases[] = {
      {100000, -1, 105000, true},  // equality passes
      {100000, -1, 104999, false},
      {100000, 40000, 63000, true},
      {100000, 40000, 62999, false},
      {100000, 150000, 0, true},  // a larger existing output needs nothing
      {100000, 100000, 0, true},
      {0, -1, 0, true},
      {1, -1, 1, false},  // 1.05 bytes needed
      {20, -1, 21, true},
      {20, -1, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.inputSize) + " / " + std::to_string(c.outputSize) + " / " +
                 std::to_string(c.freeBytes));
    Fresh();
    fake.AddFile("C:\\WORK\\IN.PCO", std::string(c.inputSize, 'x'));
    if (c.outputSize >= 0)
      fake.AddFile("D:\\OUT.WP", std::string(static_cast<std::size_t>(c.outputSize), 'o'));
    fake.DriveOf('C').freeBytes = 0;  // the output drive counts, not the current one
    fake.DriveOf('D').freeBytes = c.freeBytes;
    EXPECT_EQ(SetUp2("in.pco", "d:\\out.wp", true), c.passes ? -1 : 3);
    EXPECT_EQ(run.FilesReady, c.passes);
  }
}

// Names that differ as text but denote the same file are refused as well:
// creating the output would empty the input.
TEST_F(FileSetupTest, InputAndOutputMustDenoteDifferentFiles) {
  struct Case {
    const char* in;
    const char* out;
    bool same;
  };
  const Case cases[] = {
      {"a.pco", "A.PCO", true},
      {"a.pco", "..\\work\\a.pco", true},
      {"a.pco", ".\\a.pco", true},
      {"sub\\..\\a.pco", "c:\\work\\a.pco", true},
      {"e:a.pco", "e:\\a.pco", true},  // E: is at its root
      {"c:\\my.dir\\file", "c:\\my.dir\\file.", true},
      {"\\..\\a.pco", "\\a.pco", true},
      {"a.pco", "..\\a.pco", false},
      {"a.pco", "sub\\a.pco", false},
      {"a.pco", "d:a.pco", false},
      {"a", "a.b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in) + " / " + c.out);
    Fresh();
    fake.AddFile(c.in, "input");
    EXPECT_EQ(SetUp2(c.in, c.out, false), -1);
    EXPECT_EQ(run.FilesReady, !c.same);
    EXPECT_BYTES(fake.Screen(), c.same ? "\ainput and output files must be different\n" : "");
  }
}

// Creating the output would empty the input it leads to.
TEST_F(FileSetupTest, AnOutputThatIsALinkToTheInputIsRefused) {
  fake.AddFile("C:\\WORK\\IN.PCO", "input");
  fake.AddLink("C:\\WORK\\ALIAS.PCO", "C:\\WORK\\IN.PCO");
  EXPECT_EQ(SetUp2("IN.PCO", "ALIAS.PCO", true), 3);
  EXPECT_BYTES(fake.Screen(), "\ainput and output files must be different\n\a\a\a\n");
  EXPECT_EQ(fake.FileData("C:\\WORK\\IN.PCO"), "input");
}

TEST_F(FileSetupTest, ExistingOutputOnTheCommandLineIsAcceptedWithoutAQuestion) {
  fake.AddFile("C:\\WORK\\IN.PCO", "input");
  fake.AddFile("C:\\WORK\\OUT.WP", "keep until written");
  EXPECT_EQ(SetUp2("in.pco", "out.wp", true), -1);
  EXPECT_TRUE(run.FilesReady);
  EXPECT_EQ(fake.Screen(), "");
  EXPECT_EQ(fake.FileData("C:\\WORK\\OUT.WP"), "keep until written");
  EXPECT_EQ(fake.OpenFileCount(), 0);
}

TEST_F(FileSetupTest, ExistingOutputInTheMenuAsksForYOrNWithoutEcho) {
  const std::string question =
      "\aOutput file already exists.  If you continue,\n"
      "you will destroy it by creating a new one. Continue? (Y/N):\n";
  struct Case {
    std::string keys;
    bool ready;
  };
  const Case cases[] = {
      {"y", true},
      {"N", false},
      {"x n", false},
      // A key without a character is no answer, whatever its code.
      {std::string("\0Yn", 3), false},
      {std::string("\0NY", 3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    fake.AddFile("C:\\WORK\\IN.PCO", "input");
    fake.AddFile("C:\\WORK\\OUT.WP", "old");
    fake.SetInput(c.keys);
    EXPECT_EQ(SetUp2("in.pco", "out.wp", false), -1);
    EXPECT_EQ(run.FilesReady, c.ready);
    EXPECT_BYTES(fake.Screen(), question);
    EXPECT_EQ(fake.InputLeft(), 0u);
    EXPECT_EQ(fake.FileData("C:\\WORK\\OUT.WP"), "old");
  }
}

TEST_F(FileSetupTest, ProbeFileGivesTheSizeAndClosesTheFile) {
  fake.AddFile("C:\\WORK\\IN.PCO", std::string(1234, 'x'));
  std::int64_t size = 0;
  EXPECT_EQ(ProbeFile(FileName(std::string_view("C:\\WORK\\IN.PCO")), size), 0);
  EXPECT_EQ(size, 1234);
  EXPECT_EQ(fake.OpenFileCount(), 0);
  EXPECT_EQ(fake.FileLog(), (std::vector<std::string>{"open C:\\WORK\\IN.PCO", "close"}));
  EXPECT_EQ(ProbeFile(FileName(std::string_view("C:\\WORK\\NONE.")), size), 2);
}

// Only read: an input on a read-only disk, or another user's that may be
// read, is converted; the output is looked at, never opened.
TEST_F(FileSetupTest, TheInputIsOpenedForReadingAndTheOutputNotAtAll) {
  fake.AddFile("C:\\WORK\\IN.PCO", "abc").readOnly = true;
  fake.AddFile("C:\\WORK\\OUT.WP", "old");
  EXPECT_EQ(SetUp2("in.pco", "out.wp", true), -1);
  EXPECT_TRUE(run.FilesReady);
  EXPECT_EQ(fake.FileLog(), (std::vector<std::string>{"open C:\\WORK\\IN.PCO", "close"}));
}

// A pipe or a device is written directly: there is nothing to replace, so
// no question, and it takes no room on a disk.
TEST_F(FileSetupTest, AnOutputThatIsAStreamIsNeitherAskedForNorMeasured) {
  fake.AddFile("C:\\WORK\\IN.PCO", "abc");
  fake.AddFile("C:\\DEV\\NULL").stream = true;
  fake.DriveOf('C').freeBytes = 0;
  EXPECT_EQ(SetUp2("in.pco", "\\dev\\null", false), -1);
  EXPECT_TRUE(run.FilesReady);
  EXPECT_EQ(fake.Screen(), "");
}

TEST_F(FileSetupTest, FailedSizeOrCloseInAProbeIsARunTimeError) {
  const std::string report = "\n\aUnrecognized error. Aborting.\nError code is ";
  fake.AddFile("C:\\WORK\\IN.PCO", "abc").sizeError = 30;
  EXPECT_EQ(SetUp2("in.pco", "out", false), 30);
  EXPECT_BYTES(fake.Screen(), report + "30\n");
  EXPECT_EQ(fake.OpenFileCount(), 0);
  EXPECT_FALSE(fake.HasFile("C:\\WORK\\OUT."));

  Fresh();
  fake.AddFile("C:\\WORK\\IN.PCO", "abc").closeError = 31;
  fake.AddFile("C:\\WORK\\OUT.", "old");
  EXPECT_EQ(SetUp2("in.pco", "out", true), 31);
  EXPECT_BYTES(fake.Screen(), report + "31\n");
  EXPECT_EQ(fake.FileData("C:\\WORK\\OUT."), "old");
}

// A conversion reads its configuration file after its output is begun: an
// output in its place is refused before any file is made, however it is named.
TEST_F(FileSetupTest, OutputCannotBeTheConfigurationFile) {
  const std::string refused = "\aOutput file cannot be the configuration file.\n";
  const struct {
    const char* why;
    std::vector<std::string> params;
    bool configExists;
    const char* link;  // a second name of TALVO.CNF, when given
    bool isRefused;
  } cases[] = {
      {"not there yet", {"1", "in.pco", "talvo.cnf"}, false, nullptr, true},
      {"another spelling", {"1", "in.pco", "Talvo.CNF"}, true, nullptr, true},
      {"full path", {"1", "in.pco", "C:\\WORK\\TALVO.CNF"}, true, nullptr, true},
      {"through a link", {"1", "in.pco", "cfg.lnk"}, true, "CFG.LNK", true},
      {"the F option's file",
       {"1", "in.pco", "my.cnf", "/XF=My.Cnf", "/IH=Y"},
       false,
       nullptr,
       true},
      {"the last F option counts",
       {"1", "in.pco", "my.cnf", "/XF=my.cnf", "/XF=other.cnf"},
       false,
       nullptr,
       false},
      {"F names another file", {"1", "in.pco", "talvo.cnf", "/XF=other.cnf"}, true, nullptr, false},
      {"run mode 2 reads none", {"2", "in.pco", "talvo.cnf"}, true, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    fake.AddFile("C:\\WORK\\IN.PCO", "abc");
    if (c.configExists) fake.AddFile("C:\\WORK\\TALVO.CNF", "IH=Y\r\n");
    if (c.link != nullptr) fake.AddLink(c.link, "C:\\WORK\\TALVO.CNF");
    fake.SetParams(c.params);
    run.Mode = static_cast<RunMode>(c.params[0][0] - '0');
    int code = SetUp2(c.params[1], c.params[2], true);
    if (c.isRefused) {
      EXPECT_EQ(code, 3);
      EXPECT_BYTES(fake.Screen(), refused + kFatalTail);
    } else {
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(run.FilesReady);
    }
    if (c.configExists) {
      EXPECT_EQ(fake.FileData("C:\\WORK\\TALVO.CNF"), "IH=Y\r\n");
    }
  }

  // At the menu the names are asked for again.
  Fresh();
  fake.AddFile("C:\\WORK\\IN.PCO", "abc");
  run.Mode = RunMode::Convert;
  EXPECT_EQ(SetUp2("in.pco", "TALVO.CNF", false), -1);
  EXPECT_FALSE(run.FilesReady);
  EXPECT_BYTES(fake.Screen(), refused);
  EXPECT_EQ(fake.Files(), std::vector<std::string>{"C:\\WORK\\IN.PCO"});
}

}  // namespace
}  // namespace talvo

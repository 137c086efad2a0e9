#include "shell/run_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "console_texts.h"
#include "fake_platform.h"
#include "in_process.h"
#include "platform/console.h"
#include "settings/run_state.h"
#include "wpout/document.h"
#include "wpout/output_buffer.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::kBanner;
using testing::kFatalStop;
using testing::RunUntilEnd;
using testing::StartFresh;

// What every run shows first, with the console operations marked.
const std::string kStart = "[CLS][LOW]" + kBanner + "[WIN 1,10,80,25]";
const std::string kMenu =
    "     MENU\n"
    "1: STRUCTURED FILE INPUT, WORDPERFECT OUTPUT\n"
    "2: CHANGE PCO UNDERLINE CODES\n"
    "\n";
const std::string kPrompt = "\aEnter number of choice, then carriage return:";
const std::string kQuestion =
    "\aOutput file already exists.  If you continue,\n"
    "you will destroy it by creating a new one. Continue? (Y/N):\n";
const std::string kRunTimeReport = "\n\aUnrecognized error. Aborting.\nError code is ";

// A structured file whose header names an empty text area: the underline
// changer copies it as it is.
std::string EmptyAreaPco() {
  std::string pco(140, '\0');
  pco[134] = static_cast<char>(140);  // start
  pco[138] = static_cast<char>(139);  // end = start - 1
  return pco;
}

class RunFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFresh(fake, &ExitHandler); }
  FakePlatform fake;
};

TEST_F(RunFlowTest, BannerAndWindowComeFirstAndModeTwoEndsWithDone) {
  fake.SetParams({"2", "notes.pco", "out.pco"});
  fake.AddFile("C:\\WORK\\NOTES.PCO", EmptyAreaPco());
  EXPECT_EQ(RunUntilEnd(RunProgram), 0);
  EXPECT_BYTES(fake.Log(), kStart + "Reading input file\n\aDone.\n");
  EXPECT_BYTES(fake.FileData("C:\\WORK\\OUT.PCO"), EmptyAreaPco());
  EXPECT_EQ(fake.PauseCount(), 0);
}

TEST_F(RunFlowTest, ExitCodesOfTheWaysARunEnds) {
  struct Case {
    const char* what;
    std::vector<std::string> params;
    std::function<void(FakePlatform&)> prepare;
    int exitCode;
    std::string log;  // after kStart
  };
  const Case cases[] = {
      {"too few parameters",
       {"1", "a.pco"},
       [](FakePlatform&) {},
       3,
       "not enough parameters on command line\nSee talvo --help.\n" + kFatalStop},
      {"file name too long to hold",
       {"2", std::string(256, 'n'), "out"},
       [](FakePlatform&) {},
       3,
       std::string("\a").append(256, 'n') + " is not a valid filename\n" + kFatalStop},
      {"run-time error in file set-up",
       {"2", "in.pco", "out.pco"},
       [](FakePlatform& f) { f.AddFile("C:\\WORK\\IN.PCO", EmptyAreaPco()).sizeError = 30; },
       30,
       kRunTimeReport + "30\n"},
      {"break at the menu prompt",
       {},
       [](FakePlatform& f) { f.PressBreakAt(0); },
       255,
       kMenu + kPrompt + "^C\n"},
      {"end of input at the menu prompt", {}, [](FakePlatform&) {}, 255, kMenu + kPrompt + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake = FakePlatform();
    StartFresh(fake, &ExitHandler);
    fake.SetParams(c.params);
    c.prepare(fake);
    EXPECT_EQ(RunUntilEnd(RunProgram), c.exitCode);
    EXPECT_BYTES(fake.Log(), kStart + c.log);
    EXPECT_EQ(fake.PausedMilliseconds(), c.exitCode == 3 ? 5000 : 0);
    // Nothing was created or changed on the way.
    for (const std::string& entry : fake.FileLog())
      EXPECT_EQ(entry.rfind("create", 0), std::string::npos);
  }
}

TEST_F(RunFlowTest, MenuAsksForBothNamesAgainUntilTheyPass) {
  fake.AddFile("C:\\WORK\\IN.PCO", EmptyAreaPco());
  fake.AddFile("C:\\WORK\\OUT.PCO", "old");
  fake.SetInput(
      "2\n"
      "missing.pco\nout.pco\n"
      "in.pco\nout.pco\n"
      "N"
      "in.pco\nout.pco\n"
      "Y");
  EXPECT_EQ(RunUntilEnd(RunProgram), 0);
  const std::string names = "Enter input  filename -->in.pco\nEnter output filename -->out.pco\n";
  const std::string expected = kStart + kMenu + kPrompt + "2\n" +
                               "[CLW]Enter input  filename -->missing.pco\n"
                               "Enter output filename -->out.pco\n"
                               "\acannot find --or open-- input file\n"
                               "C:\\WORK\\MISSING.PCO does not exist.\n" +
                               names + kQuestion + names + kQuestion;
  EXPECT_BYTES(fake.Log(), expected + "Reading input file\n\aDone.\n");
  EXPECT_BYTES(fake.FileData("C:\\WORK\\OUT.PCO"), EmptyAreaPco());
  EXPECT_EQ(fake.InputLeft(), 0u);
}

TEST_F(RunFlowTest, ModeOneHandsOverToTheConversionWhichEndsTheRunItself) {
  fake.SetParams({"1", "in.pco", "out.wp"});
  fake.AddFile("C:\\WORK\\IN.PCO", ".HEAD 1 Title\r\n");
  EXPECT_NE(RunUntilEnd(RunProgram), -1);
  EXPECT_EQ(fake.Screen().find("Done."), std::string::npos);
  // The conversion took over: it creates the output document by its name.
  const std::vector<std::string>& files = fake.FileLog();
  EXPECT_NE(std::find(files.begin(), files.end(), "create C:\\WORK\\OUT.WP"), files.end());
}

// The conversion's two files open (the document beside an older output),
// three bytes waiting in the output buffer.
void OpenConversionFiles(FakePlatform& fake, DriverState& conversion) {
  fake.AddFile("C:\\WORK\\IN.PCO", ".HEAD 1 x\r\n");
  fake.AddFile("C:\\WORK\\OUT.WP", "old");
  ASSERT_EQ(conversion.Input.Open(AsBytes("C:\\WORK\\IN.PCO")), 0);
  ASSERT_EQ(fake.CreateTempFile(AsBytes("C:\\WORK\\OUT.WP"), conversion.Doc.Output), 0);
  conversion.Doc.Buffer.AppendText(AsBytes("abc"));
}

// The end of a conversion: the document in the output's place, "DONE", and
// after a 4.2 document the warning, its first line blinking.
TEST_F(RunFlowTest, TheEndOfAConversionSaysDoneAndWarnsAfterA42Document) {
  const std::string warning =
      "[BLINK]WARNING!\n[/BLINK]\n"
      "  You MUST do an EXTENDED search for something not in\n"
      "  the file (e.g., qqqq) or do a spelling check (word \n"
      "  count option) the first time you load the translated\n"
      "  document into WordPerfect Version 4.2.\n\n\n";
  for (bool wp50 : {false, true}) {
    SCOPED_TRACE(wp50 ? "5.0" : "4.2");
    fake = FakePlatform();
    StartFresh(fake, &ExitHandler);
    ConversionSettings s;
    s.Format = wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
    DriverState conversion(s);
    conversion.Doc.Format = s.Format;
    OpenConversionFiles(fake, conversion);
    EXPECT_EQ(RunUntilEnd([&] { FinishConversion(conversion, s); }), 0);
    EXPECT_EQ(fake.FileData("C:\\WORK\\OUT.WP"), "abc");
    EXPECT_EQ(fake.Log(), "\aDONE\n" + (wp50 ? std::string() : warning));
    EXPECT_FALSE(fake.Blinking());
    EXPECT_EQ(fake.OpenFileCount(), 0);
  }
}

// What the document holds is not kept: the older output stays as it was.
TEST_F(RunFlowTest, RunTimeErrorIsReportedAndLeavesTheOutputAsItWas) {
  ConversionSettings settings;
  DriverState conversion(settings);
  ConversionInProgress inProgress(conversion);
  OpenConversionFiles(fake, conversion);
  EXPECT_EQ(RunUntilEnd([] {
              ConWrite("half a line");
              platform::Get().RunTimeError(101);
            }),
            101);
  // 101 is a write that found the disk full.
  EXPECT_BYTES(fake.Screen(), "half a line" + kRunTimeReport + "101\nThe disk is full.\n");
  EXPECT_BYTES(fake.FileData("C:\\WORK\\OUT.WP"), "old");
  EXPECT_EQ(fake.Files(), (std::vector<std::string>{"C:\\WORK\\IN.PCO", "C:\\WORK\\OUT.WP"}));
  EXPECT_EQ(fake.OpenFileCount(), 0);
}

TEST_F(RunFlowTest, RunTimeErrorWithNoFileOpenOnlyReports) {
  EXPECT_EQ(RunUntilEnd([] { platform::Get().RunTimeError(203); }), 203);
  EXPECT_BYTES(fake.Screen(), kRunTimeReport + "203\n");
  EXPECT_TRUE(fake.FileLog().empty());
}

// The handler writes nothing and closes nothing; a document never committed
// is removed by the end itself, whatever the code.
TEST_F(RunFlowTest, OrderlyEndsLeaveTheFilesAlone) {
  for (int code : {0, 3, 255}) {
    SCOPED_TRACE(code);
    fake = FakePlatform();
    StartFresh(fake, &ExitHandler);
    ConversionSettings settings;
    DriverState conversion(settings);
    ConversionInProgress inProgress(conversion);
    OpenConversionFiles(fake, conversion);
    EXPECT_EQ(RunUntilEnd([code] { platform::Get().Exit(code); }), code);
    EXPECT_EQ(fake.Screen(), "");
    EXPECT_EQ(fake.OpenFileCount(), 1);
    EXPECT_EQ(fake.FileData("C:\\WORK\\OUT.WP"), "old");
    EXPECT_EQ(fake.Files(), (std::vector<std::string>{"C:\\WORK\\IN.PCO", "C:\\WORK\\OUT.WP"}));
  }
}

// - is the standard input as the input and the standard output as the
// output: neither is looked for, expanded or measured; with the document on
// the standard output the console goes to the standard error, and with the
// input on the standard input no question can be asked.
TEST_F(RunFlowTest, ADashNamesTheStandardStreams) {
  const std::string outline = ".HEAD 1  Notes\r\n     Some text.\r\n";
  const std::vector<std::string> answers = {"/XR=50", "/XI=N", "/IH=N", "/ST=1"};
  auto params = [&](std::string in, std::string out) {
    std::vector<std::string> p = {"1", std::move(in), std::move(out)};
    p.insert(p.end(), answers.begin(), answers.end());
    return p;
  };
  // The document of the same outline from a file into a file.
  fake.AddFile("C:\\WORK\\IN.PCO", outline);
  fake.SetParams(params("in.pco", "out.wp5"));
  ASSERT_EQ(RunUntilEnd(RunProgram), 0);
  const std::string document = fake.FileData("C:\\WORK\\OUT.WP5");
  const std::string done = "Beginning to read Structured File\n\aDONE\n";

  for (bool standardIn : {false, true}) {
    for (bool standardOut : {false, true}) {
      if (!standardIn && !standardOut) continue;
      SCOPED_TRACE(std::string(standardIn ? "- in" : "file in") + (standardOut ? ", - out" : ""));
      fake = FakePlatform();
      StartFresh(fake, &ExitHandler);
      fake.DriveOf('C').freeBytes = 0;  // nothing is measured
      if (standardIn) {
        fake.SetStandardInput(outline);
      } else {
        fake.AddFile("C:\\WORK\\IN.PCO", outline);
      }
      fake.SetParams(params(standardIn ? "-" : "in.pco", standardOut ? "-" : "out.wp5"));
      EXPECT_EQ(RunUntilEnd(RunProgram), 0) << fake.Screen();
      EXPECT_BYTES(standardOut ? fake.StandardOutput() : fake.FileData("C:\\WORK\\OUT.WP5"),
                   document);
      EXPECT_EQ(fake.ConsoleOnStandardError(), standardOut);
      EXPECT_BYTES(fake.Log(), (standardOut ? "[STDERR]" : "") + kStart + done);
    }
  }

  // A name that leads to the standard output, as /dev/stdout does, is the
  // standard output too.
  fake = FakePlatform();
  StartFresh(fake, &ExitHandler);
  fake.AddFile("C:\\WORK\\IN.PCO", outline);
  fake.NameStandardOutput("C:\\DEV\\STDOUT");
  fake.SetParams(params("in.pco", "/dev/stdout"));
  EXPECT_EQ(RunUntilEnd(RunProgram), 0) << fake.Screen();
  EXPECT_BYTES(fake.StandardOutput(), document);
  EXPECT_TRUE(fake.ConsoleOnStandardError());

  // The standard input holds the outline: what would be asked stops the run.
  fake = FakePlatform();
  StartFresh(fake, &ExitHandler);
  fake.SetStandardInput(outline);
  fake.SetParams({"1", "-", "out.wp5", "/XI=N", "/ST=1"});
  EXPECT_EQ(RunUntilEnd(RunProgram), 3);
  EXPECT_NE(fake.Screen().find("  /IH=Y or /IH=N   indent the headings\n"), std::string::npos)
      << fake.Screen();
  EXPECT_FALSE(fake.HasFile("C:\\WORK\\OUT.WP5"));

  // Run mode 2 reads and writes them as well; the standard input has no
  // name whose extension could be looked at.
  fake = FakePlatform();
  StartFresh(fake, &ExitHandler);
  fake.SetStandardInput(EmptyAreaPco());
  fake.SetParams({"2", "-", "-"});
  EXPECT_EQ(RunUntilEnd(RunProgram), 0);
  EXPECT_BYTES(fake.StandardOutput(), EmptyAreaPco());
}

}  // namespace
}  // namespace talvo

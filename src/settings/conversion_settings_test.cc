#include "settings/conversion_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "in_process.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::RunUntilEnd;
using testing::RunUntilStop;
using testing::StartFresh;

constexpr const char* kConfig = "C:\\WORK\\TALVO.CNF";

struct Sources {
  std::vector<std::string> options;
  std::string config;  // no file when empty
  std::string typed;
  std::string configName = kConfig;
};

int Settle(FakePlatform& fake, const Sources& run, ConversionSettings& s) {
  std::vector<std::string> params = {"1", "IN", "OUT"};
  params.insert(params.end(), run.options.begin(), run.options.end());
  fake.SetParams(params);
  StartFresh(fake);
  if (!run.config.empty()) fake.AddFile(run.configName, run.config);
  fake.SetInput(run.typed);
  return RunUntilStop([&s] { return SettleConversionSettings(s, RunState{}); });
}

constexpr int kWp42 = int(OutputFormat::Wp42);
constexpr int kWp50 = int(OutputFormat::Wp50);

const std::string kHeadingsQuestion = "Do you want your outline headings indented?";

struct PrecedenceCase {
  const char* what;
  Sources run;
  std::function<int(const ConversionSettings&)> value;
  int expected;
};

TEST(SettleConversionSettings, OptionOverConfigurationOverAnswerOverDefault) {
  // Every question but the headings one is answered by an option; where
  // the headings question is not expected, no key is typed, so asking it
  // would end the run.
  const std::vector<std::string> quiet = {"/XI=N", "/IT=N", "/ST=1"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = quiet;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  auto indented = [](const ConversionSettings& s) { return int(s.HeadingsIndented); };
  auto protect = [](const ConversionSettings& s) {
    return int(s.ProtectHeadings[Context::MainText]);
  };
  auto version = [](const ConversionSettings& s) { return int(s.Format); };
  const std::vector<PrecedenceCase> cases = {
      // An item with a question.
      {"IH: option over line", {with({"/IH=N"}), "IH=Y\r\n", ""}, indented, 0},
      {"IH: line over answer", {quiet, "IH=Y\r\n", ""}, indented, 1},
      {"IH: a no line answers too", {quiet, "IH=N\r\n", ""}, indented, 0},
      {"IH: answer", {quiet, "", "y"}, indented, 1},
      // An item without a question.
      {"P: option over line", {with({"/XP=N"}), "XP=Y\r\n", "n"}, protect, 0},
      {"P: line over default", {quiet, "XP=Y\r\n", "n"}, protect, 1},
      {"P: default", {quiet, "", "n"}, protect, 0},
      {"P: from the file the F option names",
       {with({"/XF=OTHER.CNF"}), "XP=Y\r\n", "n", "C:\\WORK\\OTHER.CNF"},
       protect,
       1},
      // An item whose lines set no flag: the last line wins, the option over all.
      {"R: option over lines", {with({"/XR=42"}), "XR=50\r\n", "n"}, version, kWp42},
      {"R: last line", {quiet, "XR=42\r\nXR=50\r\n", "n"}, version, kWp50},
      {"R: default", {quiet, "", "n"}, version, kWp42},
  };
  for (const PrecedenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    ConversionSettings s;
    EXPECT_EQ(Settle(fake, c.run, s), -1);
    EXPECT_EQ(c.value(s), c.expected);
    bool asked = fake.Screen().find(kHeadingsQuestion) != std::string::npos;
    EXPECT_EQ(asked, !c.run.typed.empty());
  }
}

TEST(SettleConversionSettings, NumberStyleFollowsHeadingsUnlessGiven) {
  struct Case {
    const char* what;
    Sources run;
    int style;
  };
  const std::vector<Case> cases = {
      {"headings indented: A", {{"/XI=N", "/IT=N", "/ST=1", "/IH=Y"}, "", ""}, 0},
      {"headings not indented: F", {{"/XI=N", "/ST=1"}, "", "n"}, 1},
      {"given by an option", {{"/XI=N", "/IT=N", "/ST=1", "/IH=Y", "/PN=F"}, "", ""}, 1},
      {"given by a line", {{"/XI=N", "/ST=1"}, "PN=a\r\n", "n"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    ConversionSettings s;
    EXPECT_EQ(Settle(fake, c.run, s), -1);
    EXPECT_EQ(s.NumberStyle, c.style);
  }
}

// The page, OpenDocument text, Office Open XML, OPML, Markdown and plain
// text by their names always: a
// file of such a name must hold one. A WordPerfect version by its name only
// where no option and no configuration line chose.
TEST(SettleConversionSettings, TheOutputNameCanAskForAFormat) {
  struct Case {
    const char* output;
    std::vector<std::string> more;
    OutputFormat format;
    const char* config = nullptr;
  };
  const std::vector<Case> cases = {
      {"C:\\WORK\\OUT.WP5", {}, OutputFormat::Wp50},
      {"C:\\WORK\\out.w50", {}, OutputFormat::Wp50},
      {"C:\\WORK\\OUT.WP4", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.W42", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.WP5", {"/XR=42"}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.WP4", {"/XR=50"}, OutputFormat::Wp50},
      {"C:\\WORK\\OUT.WP5", {}, OutputFormat::Wp42, "XR=42\r\n"},
      {"C:\\WORK\\OUT.WP", {}, OutputFormat::Wp50, "XR=50\r\n"},
      {"C:\\WORK\\OUT.DOC", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.WP50", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.HTML", {}, OutputFormat::Page},
      {"C:\\WORK\\OUT.htm", {}, OutputFormat::Page},
      {"C:\\WORK\\OUT.HTML.", {}, OutputFormat::Page},
      {"C:\\WORK\\OUT.HTM", {"/XR=42"}, OutputFormat::Page},
      {"C:\\WORK\\OUT.WP5", {"/XR=50"}, OutputFormat::Wp50},
      {"C:\\WORK\\OUT.WP5", {"/XR=HT"}, OutputFormat::Page},
      {"C:\\WORK\\HTML", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.XHTML", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.HTMLX", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.odt", {"/XR=50"}, OutputFormat::Odt},
      {"C:\\WORK\\OUT.DOCX", {}, OutputFormat::Docx},
      {"C:\\WORK\\OUT.WP5", {"/XR=OD"}, OutputFormat::Odt},
      {"C:\\WORK\\OUT.WP5", {"/XR=DX"}, OutputFormat::Docx},
      {"C:\\WORK\\OUT.DOC", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.ODTX", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OUT.opml", {"/XR=50"}, OutputFormat::Opml},
      {"C:\\WORK\\OUT.MD", {}, OutputFormat::Markdown},
      {"C:\\WORK\\OUT.Markdown.", {}, OutputFormat::Markdown},
      {"C:\\WORK\\OUT.txt", {"/XR=HT"}, OutputFormat::Text},
      {"C:\\WORK\\OUT.WP5", {"/XR=TX"}, OutputFormat::Text},
      {"C:\\WORK\\OUT.MDX", {}, OutputFormat::Wp42},
      {"C:\\WORK\\OPML", {}, OutputFormat::Wp42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    FakePlatform fake;
    std::vector<std::string> options = {"/XI=N", "/IH=N", "/ST=1"};
    options.insert(options.end(), c.more.begin(), c.more.end());
    std::vector<std::string> params = {"1", "IN", "OUT"};
    params.insert(params.end(), options.begin(), options.end());
    fake.SetParams(params);
    if (c.config != nullptr) fake.AddFile("C:\\WORK\\TALVO.CNF", c.config);
    StartFresh(fake);
    RunState run;
    run.OutputFileName.Assign(std::string_view(c.output));
    ConversionSettings s;
    EXPECT_EQ(RunUntilStop([&] { return SettleConversionSettings(s, run); }), -1);
    EXPECT_EQ(s.Format, c.format);
  }
}

TEST(SettleConversionSettings, EqualUnderlineCharactersStopWithTheDocumentEmpty) {
  const std::string stop = "Turn on and turn off underlining flags must be different\n\a\a\a\n";
  // From an option, with every question answered by options.
  {
    FakePlatform fake;
    fake.AddFile("C:\\WORK\\OUT");
    ConversionSettings s;
    EXPECT_EQ(Settle(fake, {{"/XI=N", "/IH=N", "/ST=1", "/X1=\\245"}, "", ""}, s), 3);
    EXPECT_BYTES(fake.Screen(), stop);
    EXPECT_EQ(fake.PausedMilliseconds(), 5000);
    EXPECT_BYTES(fake.FileData("C:\\WORK\\OUT"), "");
  }
  // From a line, after the questions have been put.
  {
    FakePlatform fake;
    fake.AddFile("C:\\WORK\\OUT");
    ConversionSettings s;
    EXPECT_EQ(Settle(fake, {{}, "X2=\\$F4\r\n", "nn1"}, s), 3);
    std::string screen = fake.Screen();
    EXPECT_NE(screen.find(kHeadingsQuestion), std::string::npos);
    ASSERT_GE(screen.size(), stop.size());
    EXPECT_BYTES(screen.substr(screen.size() - stop.size()), stop);
    EXPECT_BYTES(fake.FileData("C:\\WORK\\OUT"), "");
  }
}

}  // namespace
}  // namespace talvo

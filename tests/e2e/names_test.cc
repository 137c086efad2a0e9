// Which file a name reaches: the spelling typed is matched first, then the
// first case variant in byte order, and a new file takes the case typed;
// an output that would take the place of the configuration file is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "console_texts.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

using talvo::testing::kBanner;
using talvo::testing::kFatalStop;

// A .PCO byte image without underline codes: the changer copies it as it is,
// so the copy shows which file was read.
std::string PlainPco(const std::string& text) {
  std::string file(140, '\0');
  std::size_t start = 140, end = 140 + text.size() - 1;
  file[134] = static_cast<char>(start & 0xFF);
  file[135] = static_cast<char>(start >> 8);
  file[138] = static_cast<char>(end & 0xFF);
  file[139] = static_cast<char>(end >> 8);
  return file + text;
}

const std::string kChangerDone = "Reading input file\n\aDone.\n";

TEST(CaseVariants, TheSpellingTypedComesFirstThenTheFirstVariantInByteOrder) {
  const std::map<std::string, std::string> variants = {
      {"notes.pco", PlainPco("lower-case notes")},
      {"Notes.pco", PlainPco("capital notes")},
      {"Report.wp5", "capital report"},
      {"report.wp5", "lower-case report"},
  };
  const struct {
    const char* input;
    const char* output;
    const char* read;     // the file whose bytes the copy holds
    const char* written;  // the file that holds the copy afterwards
  } cases[] = {
      {"notes.pco", "out.pco", "notes.pco", "out.pco"},
      {"Notes.pco", "out.pco", "Notes.pco", "out.pco"},
      {"NOTES.PCO", "out.pco", "Notes.pco", "out.pco"},  // 'N' comes before 'n'
      {"nOTES.pco", "out.pco", "Notes.pco", "out.pco"},
      {"notes.pco", "report.wp5", "notes.pco", "report.wp5"},
      {"notes.pco", "Report.wp5", "notes.pco", "Report.wp5"},
      {"notes.pco", "REPORT.WP5", "notes.pco", "Report.wp5"},
      {"notes.pco", "New.Cpy", "notes.pco", "New.Cpy"},  // a new file as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " -> " + c.output);
    TempDir dir;
    for (const auto& [name, bytes] : variants) dir.Write(name, bytes);
    RunResult r = RunTalvo({"2", c.input, c.output}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_BYTES(r.output, kBanner + kChangerDone);
    std::vector<std::string> expectedNames = {"Notes.pco", "Report.wp5", "notes.pco", "report.wp5"};
    if (!variants.contains(c.written)) {
      expectedNames.push_back(c.written);
      std::sort(expectedNames.begin(), expectedNames.end());
    }
    EXPECT_EQ(dir.List(), expectedNames);
    for (const std::string& name : expectedNames) {
      std::string expected = name == c.written ? variants.at(c.read) : variants.at(name);
      EXPECT_BYTES(dir.Read(name), expected) << name;
    }
  }
}

// The question names the file that will go: the one the spelling reaches.
TEST(CaseVariants, TheOverwriteQuestionComesForTheFileTheSpellingReaches) {
  TempDir dir;
  dir.Write("notes.pco", PlainPco("notes"));
  dir.Write("Report.pco", "capital report");
  RunOptions options;
  options.input = "2\nnotes.pco\nreport.PCO\nY";
  RunResult r = RunTalvo({}, dir.path(), options);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Continue? (Y/N):"), std::string::npos) << r.output;
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"Report.pco", "notes.pco"}));
  EXPECT_BYTES(dir.Read("Report.pco"), PlainPco("notes"));
}

// The configuration file is read after the output is begun: an output in its
// place, by any spelling or link, would turn every later run's settings into
// a bad line. Such a run is refused before any file is made.
TEST(ConfigurationFile, AnOutputThatIsTheConfigurationFileIsRefused) {
  const std::string kRefused = "\aOutput file cannot be the configuration file.\n" + kFatalStop;
  const std::string kOutline = ".HEAD 1  Heading\r\n     Text.\r\n";
  const struct {
    const char* why;
    std::vector<std::string> args;
    std::vector<std::string> links;  // pairs: link name, target
  } cases[] = {
      {"talvo.cnf", {"1", "in.pco", "talvo.cnf"}, {}},
      {"another spelling", {"1", "in.pco", "TALVO.CNF"}, {}},
      {"a path to it", {"1", "in.pco", "./sub/../talvo.cnf"}, {}},
      {"a link to it", {"1", "in.pco", "settings.wp"}, {"settings.wp", "talvo.cnf"}},
      {"a linked folder", {"1", "in.pco", "here/talvo.cnf"}, {"here", "."}},
      {"the F option's file", {"1", "in.pco", "My.Cnf", "/XF=my.cnf"}, {}},
      {"the F option's file, not there yet", {"1", "in.pco", "new.cnf", "/XF=New.cnf"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    dir.Write("in.pco", kOutline);
    dir.Write("talvo.cnf", "XR=50\r\n");
    dir.Write("my.cnf", "XR=42\r\n");
    ASSERT_EQ(mkdir(dir.At("sub").c_str(), 0755), 0);
    for (std::size_t i = 0; i + 1 < c.links.size(); i += 2) {
      ASSERT_EQ(symlink(c.links[i + 1].c_str(), dir.At(c.links[i]).c_str()), 0);
    }
    std::vector<std::string> before = dir.List();
    RunResult r = RunTalvo(c.args, dir.path());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_BYTES(r.output, kBanner + kRefused);
    EXPECT_EQ(dir.List(), before);
    EXPECT_BYTES(dir.Read("talvo.cnf"), "XR=50\r\n");
    EXPECT_BYTES(dir.Read("my.cnf"), "XR=42\r\n");
  }
}

// Only the file the run reads is protected: another F option frees
// talvo.cnf, and the underline changer reads no configuration at all.
TEST(ConfigurationFile, AFileTheRunDoesNotReadMayBeTheOutput) {
  TempDir dir;
  dir.Write("notes.pco", PlainPco("notes"));
  dir.Write("talvo.cnf", "old settings");
  RunResult r = RunTalvo({"2", "notes.pco", "talvo.cnf", "/XF=other.cnf"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_BYTES(dir.Read("talvo.cnf"), PlainPco("notes"));
}

}  // namespace
}  // namespace talvo::e2e

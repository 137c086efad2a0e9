// Files as real old files are: outlines and configuration files whose line
// ends were changed to LF alone, and lines longer than an outline holds, run
// through the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

const std::vector<std::string> kSettings = {"/IH=Y", "/IT=Y", "/ST=1", "/SH=2",
                                            "/XI=N", "/CN=N", "/XP=Y", "/PN=A"};

std::string LfOnly(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

TEST(LineEnds, TheLfOnlyTwinOfEveryExampleOutlineConvertsToTheSameBytes) {
  std::vector<std::filesystem::path> examples;
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir() + "/examples")) {
    if (entry.path().extension() == ".pco") examples.push_back(entry.path());
  }
  std::sort(examples.begin(), examples.end());
  ASSERT_GE(examples.size(), 3u);
  TempDir dir;
  for (const auto& path : examples) {
    std::ifstream in(path, std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    const std::string twin = LfOnly(original);
    ASSERT_NE(twin, original) << path;
    ASSERT_EQ(twin.find('\r'), std::string::npos) << path;
    for (const char* version : {"/XR=42", "/XR=50"}) {
      SCOPED_TRACE(path.filename().string() + " " + version);
      std::vector<std::string> settings = kSettings;
      settings.push_back(version);
      RunResult crlf = ConvertOutline(dir, "crlf.pco", original, "crlf.wp", settings);
      RunResult lf = ConvertOutline(dir, "lf.pco", twin, "lf.wp", settings);
      ASSERT_EQ(crlf.exitCode, 0) << crlf.output;
      ASSERT_EQ(lf.exitCode, 0) << lf.output;
      EXPECT_EQ(lf.output, crlf.output);
      const std::string expected = dir.Read("crlf.wp");
      ASSERT_GT(expected.size(), original.size() / 2);
      EXPECT_TRUE(dir.Read("lf.wp") == expected) << "the documents differ";
    }
  }
}

// A line of a LF-only file that a current editor saved as one long line
// keeps every character: it goes on in pieces of its paragraph, a word
// longer than a line straight on, and nothing is said.
TEST(LineEnds, ALongLineKeepsEveryCharacter) {
  TempDir dir;
  std::vector<std::string> settings = kSettings;
  settings.push_back("/XR=50");
  std::string words;
  for (int i = 0; i < 2000; ++i) words += "word" + std::to_string(i) + " ";
  dir.Write("long.pco",
            ".HEAD 1  Long\nshort\n" + std::string(300, 'x') + "\nafter\n" + words + "\nend\n");
  std::vector<std::string> args = {"1", "long.pco", "long.wp"};
  args.insert(args.end(), settings.begin(), settings.end());
  RunResult run = RunTalvo(args, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("longer than 255"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("DONE"), std::string::npos) << run.output;
  const std::string doc = dir.Read("long.wp");
  EXPECT_NE(doc.find("short\r" + std::string(300, 'x') + "\r" + "after\r"), std::string::npos);
  // Every word, in order; the blanks between them are blanks or soft returns.
  std::size_t at = doc.find("after\r");
  for (int i = 0; i < 2000 && at != std::string::npos; ++i) {
    const std::string word = "word" + std::to_string(i);
    at = doc.find(word, at);
    ASSERT_NE(at, std::string::npos) << word;
    at += word.size();
    EXPECT_TRUE(doc[at] == ' ' || doc[at] == '\r' || doc[at] == '\n') << word;
  }
}

// A talvo.cnf written by a Unix editor answers every question as one written
// with CR LF does.
TEST(LineEnds, ConfigurationFileWithLfLineEnds) {
  const std::string settings = "IH=N\nIT=N\nST=1\nSH=1\nXI=N\nCN=N\nXP=N\nPN=F\nXR=50\n";
  TempDir dir;
  dir.Write("talvo.cnf", settings);
  RunResult run =
      ConvertOutline(dir, "in.pco", OutlineFile({".HEAD 1  Head", "Body text."}), "out.wp", {});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Unknown WP Version"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("?"), std::string::npos) << "a question was asked:\n" << run.output;
  const std::string lf = dir.Read("out.wp");
  EXPECT_EQ(lf.substr(0, 4), "\xFFWPC");

  dir.Write("talvo.cnf",
            OutlineFile({"IH=N", "IT=N", "ST=1", "SH=1", "XI=N", "CN=N", "XP=N", "PN=F", "XR=50"}));
  run = ConvertOutline(dir, "in.pco", OutlineFile({".HEAD 1  Head", "Body text."}), "out.wp", {});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(dir.Read("out.wp") == lf);
}

}  // namespace
}  // namespace talvo::e2e

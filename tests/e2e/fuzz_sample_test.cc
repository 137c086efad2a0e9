// A sample of the documents that the conversion fuzz target makes, opened by
// a real reader, which the fuzz target cannot run in-process: the outlines
// of its seed corpus and outlines of random bytes, converted by the real
// program in both versions. Each document must walk as the codes the writer
// makes, and wpd2raw must parse it without an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document_walk.h"
#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

// An outline of random lines: text, every 8-bit byte, markers, control
// bytes, footnote delimiters and line ends of both kinds.
std::string RandomOutline(std::mt19937& random) {
  static const std::vector<std::string> kPieces = {"word ",   "Word. ",
                                                   "a-b ",    "--",
                                                   "@-",      "@** a note\xE2\x82\\ ",
                                                   "\\",      "\t",
                                                   "\x15",    "\x14",
                                                   "\x9D",    "\x9C",
                                                   "\xBE",    "\xBF",
                                                   "\xF4",    "\xF5",
                                                   "\xFA",    "\xF6",
                                                   "\xF7",    "\xE3",
                                                   "\xE8",    "\x94",
                                                   "\x95",    "     ",
                                                   "@L1\r\n", "@E\r\n",
                                                   "@S2\r\n", ".HEAD 2  Sub\r\n",
                                                   "\r\n",    "\n",
                                                   "\r"};
  std::string text = ".HEAD 1  Title\r\n";
  std::uniform_int_distribution<int> pieces(0, 80);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> piece(0, static_cast<int>(kPieces.size()) - 1);
  std::uniform_int_distribution<int> high(0x80, 0xFF);
  std::uniform_int_distribution<int> any(0x00, 0xFF);
  for (int line = 0; line < 12; ++line) {
    for (int n = pieces(random); n > 0; --n) {
      int k = kind(random);
      if (k < 4) {
        text += kPieces[static_cast<std::size_t>(piece(random))];
      } else if (k < 8) {
        text += static_cast<char>(high(random));
      } else if (k < 9) {
        text += std::string(static_cast<std::size_t>(any(random) + 1), 'x');
      } else {
        int c = any(random);
        if (c != 0x1A) text += static_cast<char>(c);  // 1A would end the file here
      }
    }
    text += "\r\n";
  }
  return text;
}

TEST(FuzzSample, DocumentsWalkAndWpd2rawParsesThem) {
  std::string wpd2raw;
  ASSERT_TRUE(ReaderInstalled(kWpd2RawTool, wpd2raw));
  std::vector<std::string> outlines;
  for (const auto& entry :
       std::filesystem::directory_iterator(SourceDir() + "/fuzz/corpus/convert")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The fuzz target's first four bytes choose settings.
    if (bytes.size() > 4) outlines.push_back(".HEAD 1  Seed\r\n" + bytes.substr(4));
  }
  std::mt19937 random(20240607);
  for (int i = 0; i < 24; ++i) outlines.push_back(RandomOutline(random));

  TempDir dir;
  int opened = 0;
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    for (const char* version : {"42", "50"}) {
      SCOPED_TRACE("outline " + std::to_string(i) + ", version " + version);
      const std::string wp = "s" + std::to_string(i) + "_" + version + ".wp";
      RunResult run = ConvertOutline(dir, "s.pco", outlines[i], wp,
                                     {"/IH=Y", "/IT=Y", "/ST=2", "/SH=1", "/XI=N", "/CN=N", "/XP=Y",
                                      "/PN=A", std::string("/XR=") + version});
      // A misplaced footnote delimiter stops the run: no document to judge.
      if (run.exitCode == 3) continue;
      ASSERT_EQ(run.exitCode, 0) << run.output;
      const std::string doc = dir.Read(wp);
      EXPECT_EQ(version == std::string("50") ? testing::WalkWp50Document(doc, true)
                                             : testing::WalkWp42Document(doc, true),
                "");
      ReadWithLibwpd(wpd2raw, dir, wp);
      ++opened;
    }
  }
  // Most outlines make a document; the sample is no sample otherwise.
  EXPECT_GE(opened, 24);
}

}  // namespace
}  // namespace talvo::e2e

#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "in_process.h"

namespace talvo::platform {
namespace {

// Reads a file as the structured-file reader does: up to max characters of
// each line, the rest of the line skipped, until the end; with views, each
// line that lies whole in the buffer is viewed there instead of copied.
std::vector<std::string> ReadAllOnce(const std::string& bytes, std::size_t max, LineEnds ends,
                                     bool views) {
  testing::FakePlatform fake;
  testing::StartFresh(fake);
  fake.AddFile("C:\\WORK\\T.TXT", bytes);
  TextFile file;
  EXPECT_EQ(file.Open(AsBytes("T.TXT")), 0);
  file.SetLineEnds(ends);
  std::vector<std::string> lines;
  std::string line(max, '\0');
  Bytes chars;
  while (!file.AtEnd()) {
    // A view lasts until the next read, past AtEnd.
    if (views && !lines.empty() && chars.data() != nullptr) {
      EXPECT_EQ(std::string(chars.begin(), chars.end()), lines.back());
    }
    chars = Bytes();
    std::size_t readable = 0;
    if (views && file.ViewLine(max, chars, readable)) {
      // What may be read behind the line lies in the buffer.
      EXPECT_GE(readable, chars.size() + 1);
      EXPECT_LE(chars.data() + readable,
                reinterpret_cast<const unsigned char*>(&file) + sizeof file);
      lines.emplace_back(chars.begin(), chars.end());
      continue;
    }
    std::size_t n = file.ReadChars(reinterpret_cast<unsigned char*>(line.data()), max);
    lines.push_back(line.substr(0, n));
    file.SkipLine();
  }
  EXPECT_EQ(file.Close(), 0);
  return lines;
}

// Both ways must give the same lines.
std::vector<std::string> ReadAll(const std::string& bytes, std::size_t max,
                                 LineEnds ends = LineEnds::kCr) {
  std::vector<std::string> lines = ReadAllOnce(bytes, max, ends, false);
  EXPECT_EQ(ReadAllOnce(bytes, max, ends, true), lines);
  return lines;
}

TEST(TextFile, LinesEndInCrWithAnOptionalLfAndTheFileAtCtrlZ) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF and CR alone", "ab\r\ncd\ref\r\n", {"ab", "cd", "ef"}},
      {"a lone LF is a character", "a\nb\r\n", {"a\nb"}},
      {"no line end at the end", "ab\r\ncd", {"ab", "cd"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"1A ends the file mid-line",
       "ab\r\ncd\x1a"
       "ef\r\n",
       {"ab", "cd"}},
      {"1A at a line start",
       "ab\r\n\x1a"
       "cd\r\n",
       {"ab"}},
      {"an empty file", "", {}},
      {"CR then LF on the next line is one line end", "a\r\n\nb\r\n", {"a", "\nb"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes, 255), c.lines) << c.name;
  }
}

TEST(TextFile, TheOtherLineEndRules) {
  struct Case {
    const char* name;
    LineEnds ends;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"LF: LF alone and CR LF", LineEnds::kLf, "ab\ncd\r\nef\n", {"ab", "cd", "ef"}},
      {"LF: a lone CR is a character", LineEnds::kLf, "a\rb\nc\r", {"a\rb", "c\r"}},
      {"LF: CR CR LF", LineEnds::kLf, "a\r\r\nb\n", {"a\r", "b"}},
      {"any: CR LF, CR, LF", LineEnds::kAny, "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"any: LF CR is two ends", LineEnds::kAny, "a\n\rb\r\n", {"a", "", "b"}},
      {"first end a lone LF: LF rule",
       LineEnds::kFirstEndDecides,
       "ab\ncd\ref\r\ng\n",
       {"ab", "cd\ref", "g"}},
      {"first end CR LF: CR rule",
       LineEnds::kFirstEndDecides,
       "ab\r\ncd\nef\r\n",
       {"ab", "cd\nef"}},
      {"first end a lone CR: CR rule",
       LineEnds::kFirstEndDecides,
       "ab\rcd\nef\r",
       {"ab", "cd\nef"}},
      {"the first end decides even past the cut",
       LineEnds::kFirstEndDecides,
       std::string(300, 'x') + "\nb\rc\n",
       {std::string(255, 'x'), "b\rc"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes, 255, c.ends), c.lines) << c.name;
  }
}

TEST(TextFile, SkipLineSaysWhetherItSkippedCharacters) {
  testing::FakePlatform fake;
  testing::StartFresh(fake);
  fake.AddFile("C:\\WORK\\T.TXT", "abc\r\nabcd\nxy\r\n");
  TextFile file;
  ASSERT_EQ(file.Open(AsBytes("T.TXT")), 0);
  file.SetLineEnds(LineEnds::kAny);
  unsigned char buf[3];
  std::vector<bool> skipped;
  while (!file.AtEnd()) {
    file.ReadChars(buf, sizeof buf);
    skipped.push_back(file.SkipLine());
  }
  EXPECT_EQ(skipped, (std::vector<bool>{false, true, false}));
}

// A long line is read in parts: AtLineEnd says whether the line goes on,
// also across a refill of the buffer and in front of a 1A; a view is only
// given of a line that fits.
TEST(TextFile, AtLineEndSaysWhetherTheLineGoesOn) {
  testing::FakePlatform fake;
  testing::StartFresh(fake);
  std::string bytes(TextFile::kBufferSize - 3, 'a');
  bytes += "\r\nbc\x1A";
  fake.AddFile("C:\\WORK\\T.TXT", bytes);
  TextFile file;
  ASSERT_EQ(file.Open(AsBytes("T.TXT")), 0);
  Bytes chars;
  std::size_t readable = 0;
  EXPECT_FALSE(file.ViewLine(10, chars, readable));
  unsigned char part[TextFile::kBufferSize];
  EXPECT_EQ(file.ReadChars(part, 10), 10u);
  EXPECT_FALSE(file.AtLineEnd());
  EXPECT_EQ(file.ReadChars(part, sizeof part), TextFile::kBufferSize - 13);
  EXPECT_TRUE(file.AtLineEnd());
  EXPECT_FALSE(file.SkipLine());
  EXPECT_EQ(file.ReadChars(part, 1), 1u);
  EXPECT_FALSE(file.AtLineEnd());
  EXPECT_EQ(file.ReadChars(part, 5), 1u);
  EXPECT_TRUE(file.AtLineEnd());
  EXPECT_TRUE(file.AtEnd());
}

TEST(TextFile, ALongLineIsCutAndItsRestSkippedAcrossBufferRefills) {
  // Lines longer than the read buffer, and line ends on both sides of a
  // buffer boundary.
  std::string longLine(TextFile::kBufferSize * 2 + 10, 'x');
  std::string bytes = longLine + "\r\nnext\r\n";
  std::vector<std::string> lines = ReadAll(bytes, 255);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], "next");

  std::string edge(TextFile::kBufferSize - 1, 'y');  // CR last in the buffer, LF first in the next
  lines = ReadAll(edge + "\r\nz\r\n", TextFile::kBufferSize);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], edge);
  EXPECT_EQ(lines[1], "z");

  // A line whose CR LF ends the block: AtEnd reads the next one.
  std::string filled;
  while (filled.size() + 40 < TextFile::kBufferSize) filled += "abcdefghij\r\n";
  const std::string last(TextFile::kBufferSize - filled.size() - 2, 'e');
  filled += last + "\r\n";
  std::string next;  // a whole block behind it, so that reading it writes over the view
  while (next.size() < TextFile::kBufferSize) next += "zyxwvutsrq\r\n";
  lines = ReadAll(filled + next + "after\r\n", 255);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), last), 1);
  EXPECT_EQ(lines.back(), "after");

  // Short lines up to a boundary, one across it, and a 1A in the next block.
  std::string shortLines;
  while (shortLines.size() < TextFile::kBufferSize - 20) shortLines += "abcdefghij\r\n";
  lines = ReadAll(shortLines + std::string(40, 'w') + "\r\nlast\x1a" + "gone\r\n", 255);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "abcdefghij");
  EXPECT_EQ(lines[lines.size() - 2], std::string(40, 'w'));
  EXPECT_EQ(lines.back(), "last");

  // Under the LF rule a CR last in the buffer is looked past.
  lines = ReadAll(edge + "\r\nz\rw\n", 2 * TextFile::kBufferSize, LineEnds::kLf);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], edge);
  EXPECT_EQ(lines[1], "z\rw");
  lines = ReadAll(edge + "\rq\n", 2 * TextFile::kBufferSize, LineEnds::kLf);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], edge + "\rq");
  // LF line ends in the buffer: a CR in front of the LF is part of the end,
  // any other is a character; the same lines across a block boundary.
  lines = ReadAll(shortLines + "a\rb\r\n\r\nc\r\r\nlast\x1a", 255, LineEnds::kLf);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"a\rb", "", "c\r", "last"}));
}

TEST(TextFile, ReadsInBlocksOfItsBuffer) {
  testing::FakePlatform fake;
  testing::StartFresh(fake);
  // Two and a half buffers: three reads of a whole buffer's size, and one
  // more that finds the end.
  fake.AddFile("C:\\WORK\\T.TXT", std::string(150000, 'a'));
  TextFile file;
  ASSERT_EQ(file.Open(AsBytes("T.TXT")), 0);
  unsigned char buf[255];
  while (!file.AtEnd()) {
    file.ReadChars(buf, sizeof buf);
    file.SkipLine();
  }
  file.Close();
  std::vector<std::string> reads;
  for (const std::string& entry : fake.FileLog()) {
    if (entry.rfind("read", 0) == 0) reads.push_back(entry);
  }
  EXPECT_EQ(reads,
            (std::vector<std::string>{"read 65536", "read 65536", "read 65536", "read 65536"}));
}

}  // namespace
}  // namespace talvo::platform

#include "textout/line_filler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bytes_diff.h"

namespace talvo::text {
namespace {

struct StringSink final : events::ByteSink {
  using events::ByteSink::Put;
  void Put(Bytes bytes) override {
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::string text;
};

// Text taken a run at a time fills the lines as the same text taken a word
// and a blank at a time: pieces of every length, words cut across pieces,
// runs of blanks, words longer than a line, characters of two bytes.
TEST(LineFiller, ARunFillsAsItsWordsAndBlanksDo) {
  std::mt19937 random(7);
  const char* kPieces[] = {"a", "bb", "word", "longerword", "\xC3\xA9t\xC3\xA9", " ", "  ", "x"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> runs;
    for (int r = 0; r < 1 + static_cast<int>(random() % 20); ++r) {
      std::string run;
      for (int p = 0; p < static_cast<int>(random() % 12); ++p) run += kPieces[random() % 8];
      if (random() % 17 == 0) run += std::string(90, 'z');
      runs.push_back(run);
    }
    const int first = static_cast<int>(random() % 15), left = static_cast<int>(random() % 10);
    const int right = 20 + static_cast<int>(random() % 60);
    StringSink byRuns, byWords;
    LineFiller a(byRuns), b(byWords);
    a.Start(first, left, right, false);
    b.Start(first, left, right, false);
    for (const std::string& run : runs) {
      a.Text(AsBytes(run));
      std::size_t i = 0;
      while (i < run.size()) {
        if (run[i] == ' ') {
          b.Blank();
          ++i;
          continue;
        }
        std::size_t j = run.find(' ', i);
        if (j == std::string::npos) j = run.size();
        b.Word(AsBytes(std::string_view(run).substr(i, j - i)));
        i = j;
      }
    }
    a.Finish();
    b.Finish();
    ASSERT_BYTES(byRuns.text, byWords.text) << "round " << round;
  }
}

// A character of two or three bytes takes one column, in runs longer than
// eight bytes as in short ones: the line is full at exactly the edge.
TEST(LineFiller, CharactersOfSeveralBytesTakeOneColumnEach) {
  const std::string e = "\xC3\xA9";         // U+00E9
  const std::string euro = "\xE2\x82\xAC";  // U+20AC
  std::string ten;
  for (int k = 0; k < 5; ++k) ten += e + euro;
  struct Case {
    std::vector<std::string> runs;
    std::string expected;
  } const kCases[] = {
      // Twenty columns in 38 bytes: the line holds them.
      {{ten + " aaaa", " bbbb"}, ten + " aaaa bbbb\n"},
      // Twenty-one: the last word goes onto the next line.
      {{ten + " aaaa", " bbbbb"}, ten + " aaaa\nbbbbb\n"},
      // Words of five to seven bytes, the character of two first: twenty columns.
      {{e + "abcd", " " + e + "abcd", " " + e + "abcd", " xy"},
       e + "abcd " + e + "abcd " + e + "abcd xy\n"},
      // A word of twenty columns taken whole.
      {{ten + "abcdefghij", " x"}, ten + "abcdefghij\nx\n"},
  };
  for (const Case& c : kCases) {
    StringSink sink;
    LineFiller filler(sink);
    filler.Start(0, 0, 20, false);
    for (const std::string& run : c.runs) filler.Text(AsBytes(run));
    filler.Finish();
    EXPECT_BYTES(sink.text, c.expected);
  }
}

// Printable runs taken where they stand, each with the bytes stored behind
// it (which end it, or none: the readable bytes end with it); lines of 20
// columns unless the case says otherwise.
TEST(LineFiller, PrintableRunsBreakLinesAtTheirBlanks) {
  const std::string x20(20, 'x');
  const std::string padding = "\x01" + std::string(15, '.');
  struct Case {
    const char* what;
    int first, left, right;
    std::vector<std::pair<std::string, std::string>> runs;  // the run, what follows it
    std::string expected;
  } const kCases[] = {
      {"the line ends inside a run",
       0,
       0,
       20,
       {{"aaaa bbbb cccc dddd eeee", padding}},
       "aaaa bbbb cccc dddd\neeee\n"},
      {"a line full to the edge",
       0,
       0,
       20,
       {{"aaaaaaaaa bbbbbbbbbb cc", padding}},
       "aaaaaaaaa bbbbbbbbbb\ncc\n"},
      {"the blanks where it breaks are dropped",
       0,
       0,
       20,
       {{"aaaa bbbb cccc dddd     eeee", padding}},
       "aaaa bbbb cccc dddd\neeee\n"},
      {"a run of sixteen, then a word that goes on the same line",
       0,
       0,
       20,
       {{"aaaaaaaaaaaaaaa ", padding}, {"bbbb", padding}},
       "aaaaaaaaaaaaaaa bbbb\n"},
      {"a word waiting goes on in the next run and fits",
       0,
       0,
       20,
       {{"aaaa bbbb cccc dd", padding}, {"dd eeee", padding}},
       "aaaa bbbb cccc dddd\neeee\n"},
      {"a word waiting goes on past the edge",
       0,
       0,
       20,
       {{"aaaa bbbb cccc d", padding}, {"ddddd", padding}},
       "aaaa bbbb cccc\ndddddd\n"},
      {"runs whose readable bytes end with them",
       0,
       0,
       20,
       {{"short", ""}, {" one", ""}},
       "short one\n"},
      {"the first line and the others at their indents",
       4,
       2,
       40,
       {{"aaaa bbbb cccc dddd eeee ffff gggg hhhh", padding}},
       "    aaaa bbbb cccc dddd eeee ffff gggg\n  hhhh\n"},
      {"a run longer than is taken at once, its word longer than a line cut at the edge",
       0,
       0,
       20,
       {{"ab " + std::string(70, 'x'), ""}},
       "ab\n" + x20 + "\n" + x20 + "\n" + x20 + "\n" + std::string(10, 'x') + "\n"},
      {"such a word beginning where the run is cut: it goes to a line of its own",
       1,
       9,
       70,
       {{".bb  bb" + std::string(80, 'z'), ""}},
       " .bb\n" + std::string(9, ' ') + "bb" + std::string(59, 'z') + "\n" + std::string(9, ' ') +
           std::string(21, 'z') + "\n"},
  };
  for (const Case& c : kCases) {
    StringSink sink;
    LineFiller filler(sink);
    filler.Start(c.first, c.left, c.right, false);
    for (const auto& [run, after] : c.runs) {
      const std::string stored = run + after;
      const std::vector<unsigned char> bytes(stored.begin(), stored.end());
      for (std::size_t i = 0; i < run.size();) {
        const std::size_t taken = filler.PrintableRun(bytes.data() + i, bytes.size() - i);
        ASSERT_GE(taken, 1u) << c.what;
        i += taken;
      }
    }
    filler.Finish();
    EXPECT_BYTES(sink.text, c.expected) << c.what;
  }
}

// A printable run taken where it stands fills the lines as the same text
// taken by Text: runs shorter and longer than sixteen bytes and than the most
// taken at once, lines that end inside a run, the readable bytes ending
// with the run (on a sixteen's edge or not) or going on past a byte that
// ends it, between tabs, words of two-byte characters, blanks and new
// paragraphs; and a character at a time.
TEST(LineFiller, APrintableRunFillsAsItsText) {
  std::mt19937 random(11);
  const char* kPieces[] = {"a", "bb", "word", "longerword", " ", "  ", "      ", "x-y", "."};
  const char* kEnds[] = {
      "",     "\x01", "\xC3\xA9",
      "\x7F", "\r\n", "\x01 bytes that may be read behind the run, and more of them"};
  for (int round = 0; round < 3000; ++round) {
    const int first = static_cast<int>(random() % 15), left = static_cast<int>(random() % 10);
    const int right = 20 + static_cast<int>(random() % 60);
    const bool centred = random() % 6 == 0;
    StringSink byRuns, byText;
    LineFiller a(byRuns), b(byText);
    a.Start(first, left, right, centred);
    b.Start(first, left, right, centred);
    for (int e = 0; e < 1 + static_cast<int>(random() % 30); ++e) {
      switch (random() % 10) {
        case 0:
          // A character at a time as Word takes it.
          a.Word(AsBytes("\xC3\xA9t\xC3\xA9"));
          b.Word(AsBytes("\xC3\xA9t\xC3\xA9"));
          a.Text(AsBytes("\xE2\x82\xAC"));
          b.Word(AsBytes("\xE2\x82\xAC"));
          a.Char(AsBytes("-"));
          b.Word(AsBytes("-"));
          continue;
        case 1:
          a.Tab();
          b.Tab();
          continue;
        case 2:
          a.Blank();
          b.Blank();
          continue;
        case 3:
          a.Finish();
          b.Finish();
          a.Start(first, left, right, centred);
          b.Start(first, left, right, centred);
          continue;
        default:
          break;
      }
      std::string run;
      while (run.empty() || random() % 4 != 0) run += kPieces[random() % 9];
      if (random() % 8 == 0) run += std::string(16 + random() % 90, 'z');
      if (random() % 3 == 0) run.resize(1 + random() % run.size());
      const std::string stored = run + kEnds[random() % 6];
      const std::vector<unsigned char> bytes(stored.begin(), stored.end());
      for (std::size_t i = 0; i < run.size();) {
        const std::size_t taken = a.PrintableRun(bytes.data() + i, bytes.size() - i);
        ASSERT_GE(taken, 1u);
        ASSERT_LE(taken, run.size() - i);
        i += taken;
      }
      b.Text(AsBytes(run));
    }
    a.Finish();
    b.Finish();
    ASSERT_BYTES(byRuns.text, byText.text) << "round " << round;
  }
}

}  // namespace
}  // namespace talvo::text

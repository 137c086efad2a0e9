#include "convert/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "in_process.h"
#include "platform/text_file.h"
#include "settings/conversion_settings.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::StartFresh;

constexpr const char* kIn = "C:\\WORK\\IN.PCO";

// One handed-out line: its bytes and flags, P ends a paragraph, H heading,
// C command, S starts with the footnote end byte, E emptied by the footnote
// step; < a footnote's start code due in front of it, > its end code; J goes
// on straight into the next piece.
struct Handed {
  std::string line;
  std::string flags;
};

std::vector<Handed> HandOut(FakePlatform& fake, const std::string& file, bool wp50 = false,
                            std::size_t most = 100, bool cutsLongHeadings = true,
                            std::uint8_t codePage = kCodePage437) {
  StartFresh(fake);
  ConversionSettings settings;
  settings.Format = wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
  settings.CodePage = codePage;
  platform::TextFile input;
  fake.AddFile(kIn, file);
  EXPECT_EQ(input.Open(AsBytes(kIn)), 0);
  ReaderState reader(input, settings);
  // 4.2 ends a footnote at E2h, which takes the backslash's place.
  reader.FootnoteEndByte = wp50 ? 0 : 0xE2;
  reader.CutsLongHeadings = cutsLongHeadings;
  ReadFirstLine(reader);
  EXPECT_EQ(reader.LineNumber, 0);
  std::vector<Handed> out;
  ReadLine line;
  while (NextLine(reader, line)) {
    std::string flags = std::string(line.EndsParagraph ? "P" : "") + (line.IsHeading ? "H" : "") +
                        (line.IsCommand ? "C" : "") + (line.StartsWithFootnoteEnd ? "S" : "") +
                        (line.EmptiedByFootnote ? "E" : "") +
                        (line.Footnote == FootnoteCode::kStart ? "<" : "") +
                        (line.Footnote == FootnoteCode::kEnd ? ">" : "") + (line.GoesOn ? "J" : "");
    out.push_back({std::string(line.View.ToText().view()), flags});
    if (out.size() > most) break;
  }
  // Once exhausted, the reader stays so and leaves the line alone.
  const std::string last(line.View.ToText().view());
  EXPECT_FALSE(NextLine(reader, line));
  EXPECT_EQ(std::string(line.View.ToText().view()), last);
  input.Close();
  return out;
}

void ExpectHandedOut(const std::vector<Handed>& actual, const std::vector<Handed>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_BYTES(actual[i].line, expected[i].line);
    EXPECT_EQ(actual[i].flags, expected[i].flags);
  }
}

struct ReaderCase {
  const char* name;
  std::string file;
  std::vector<Handed> expected;
};

std::string Tabs(int n) {
  return std::string(static_cast<std::size_t>(n), '\t');
}
std::string Blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(Reader, HandsOutLinesWithTheirEndCodesAndFlags) {
  const ReaderCase cases[] = {
      {"soft and hard returns, commands",
       ".HEAD 1  H\r\nFirst line\r\nsecond line \r\n\r\n Next para\r\n@e\r\n@x text\r\n@\r\n"
       ".HEAD 2  Last one\r\n",
       {{".HEAD 1  H\r", "H"},
        {"First line\r", ""},
        {"second line\n", "P"},
        {"\n", "P"},
        {" Next para\n", "P"},
        {"@e\r", "C"},
        {"@x text\r", ""},
        {"@\n", "P"},
        {".HEAD 2  Last one\n", "PH"}}},
      {"sentence ends",
       ".HEAD 1  H\r\nThe end. \r\nNext we go etc. \r\nand more see U.S. \r\n5 of them see No. "
       "\r\n5 more He said.\" \r\nThen no! \r\n\xF4\x94\r\nstop",
       {{".HEAD 1  H\r", "H"},
        {"The end. \r", ""},
        {"Next we go etc.\r", ""},
        {"and more see U.S.\r", ""},
        {"5 of them see No. \r", ""},
        {"5 more He said.\" \r", ""},
        // Only underline-on markers follow: nothing says the sentence goes on.
        {"Then no! \r", ""},
        {"\xF4\x94\r", ""},
        {"stop\n", "P"}}},
      {"leading and trailing tabs",
       ".HEAD 1  H\r\n\t\tTwo tabs\r\n\t\t\t\r\nTail\t\t\r\na\tb\r\n" + Tabs(51) + "text\r\n" +
           Tabs(50) + "texts\r\n",
       {{".HEAD 1  H\n", "PH"},
        {Blanks(10) + "Two tabs\n", "P"},
        {"\n", "P"},
        {"Tail\r", ""},
        {"a\tb\n", "P"},
        // 51 tabs are 255 blanks; the text behind them goes on in a piece.
        {Blanks(255), "J"},
        {"text\n", "P"},
        // 255 characters, and the end code on top.
        {Blanks(250) + "texts\n", "P"}}},
      {"long lines, a lone LF, Ctrl-Z",
       ".HEAD 1  H\r\n" + std::string(300, 'x') + "\r\n" + std::string(253, 'y') +
           ". \r\nOne\ntwo\r\nlast\r\n\x1A" + "ignored\r\n",
       {{".HEAD 1  H\r", "H"},
        {std::string(254, 'x'), "J"},
        {std::string(46, 'x') + "\r", ""},
        {std::string(253, 'y') + ". \r", ""},
        {"One\ntwo\r", ""},
        {"last\n", "P"}}},
      {"a first line end of LF alone: LF line ends",
       ".HEAD 1  H\nFirst line\nsecond\r\n\nOne\rtwo \n",
       {{".HEAD 1  H\r", "H"},
        {"First line\r", ""},
        {"second\n", "P"},
        {"\n", "P"},
        {"One\rtwo\n", "P"}}},
      {"Ctrl-Z inside a line",
       ".HEAD 1  H\r\nabc\x1A"
       "def\r\n",
       {{".HEAD 1  H\r", "H"}, {"abc\n", "P"}}},
      {"last short heading is never handed out",
       ".HEAD 1  H\r\nbody\r\n.HEAD 1  a\r\n",
       {{".HEAD 1  H\r", "H"}, {"body\n", "P"}}},
      {"last heading of 11 characters is",
       ".HEAD 1  H\r\nbody\r\n.HEAD 1  ab",
       {{".HEAD 1  H\r", "H"}, {"body\n", "P"}, {".HEAD 1  ab\n", "PH"}}},
      {"heading lines of 9 and 8 characters",
       ".HEAD 1  H\r\n.HEAD 1 x\r\nBody\r\n.HEAD 2 \r\n.HEAD 1  End\r\n",
       {{".HEAD 1  H\n", "PH"},
        {".HEAD 1 x\r", "H"},
        {"Body\n", "P"},
        {".HEAD 2\n", "PH"},
        {".HEAD 1  End\n", "PH"}}},
      {"empty file", "", {{"\n", "PH"}}},
      // A line that ends the file without a line end is read by copying; its
      // trailing tabs go all the same, also where the footnote step looks.
      {"trailing tabs of a last line without a line end",
       ".HEAD 1  H\r\nbody\r\nthe @x end\t\t",
       {{".HEAD 1  H\r", "H"}, {"body\r", ""}, {"the @x end\n", "P"}}},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    ExpectHandedOut(HandOut(fake, c.file), c.expected);
  }
}

// A piece cut at a footnote delimiter never ends a paragraph, whatever the
// line before it did; the line's last piece is settled by the line after
// it, also when nothing but its end code is left.
TEST(Reader, PiecesAtFootnoteDelimitersNeverEndAParagraph) {
  const std::string e2 = "\xE2";
  FakePlatform fake;
  {
    SCOPED_TRACE("4.2, after a blank line and in a heading");
    ExpectHandedOut(
        HandOut(fake,
                ".HEAD 1  H\r\n\r\nBody@** Note.\\ after\r\n.HEAD 1  T@** n\\ x\r\nsee@** \r\n"
                "note\\\r\nend\r\n"),
        {{".HEAD 1  H\n", "PH"},
         {"\n", "P"},
         {"Body", ""},
         {"Note.", "<"},
         {e2 + " after\n", "PS"},
         {".HEAD 1  T", "H"},
         {"n", "<"},
         {e2 + " x\r", "S"},
         {"see", ""},
         // The opening delimiter took the rest of the line: not a blank line.
         {"\r", "E<"},
         {"note", ""},
         {e2 + "\r", "S"},
         {"end\n", "P"}});
  }
  {
    SCOPED_TRACE("5.0, footnotes at line ends");
    ExpectHandedOut(HandOut(fake,
                            ".HEAD 1  H\r\n\r\nOne.@** n\\\r\ngoes on.@** m\\\r\n\r\nlast@** "
                            "k\\",
                            true),
                    {{".HEAD 1  H\n", "PH"},
                     {"\n", "P"},
                     {"One.", ""},
                     {"n", "<"},
                     {"\r", "E>"},
                     {"goes on.", ""},
                     {"m", "<"},
                     {"\n", "PE>"},
                     {"\n", "P"},
                     {"last", ""},
                     {"k", "<"},
                     {"\n", "PE>"}});
  }
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A line longer than 255 characters goes on in pieces of its paragraph:
// broken behind its last blank, which then gives way to a soft return as at
// any line end inside a paragraph (unless a sentence ends there); a word
// longer than that goes on straight into the next piece, broken between two
// of its letters. A heading line keeps its whole text in joined pieces only
// where nothing limits a line; otherwise it is cut with a notice, and a
// command line always is.
TEST(Reader, ALongLineGoesOnInPiecesOfItsParagraph) {
  const std::string words = Repeat("abcd ", 60);  // blanks at 5, 10, ... 300
  const std::string notice =
      " of the structured file is longer than 255 characters; the rest of it was left out.\n";
  struct Case {
    const char* name;
    std::string file;
    bool cutsLongHeadings;
    std::vector<Handed> expected;
    std::string screen;
  };
  const Case cases[] = {
      {"words: broken behind the 51st blank",
       ".HEAD 1  H\r\n" + words + "end.\r\nnext\r\n",
       true,
       {{".HEAD 1  H\r", "H"},
        {Repeat("abcd ", 50) + "abcd\r", ""},
        {Repeat("abcd ", 9) + "end.\r", ""},
        {"next\n", "P"}},
       ""},
      {"a sentence ends at the break, a blank begins the next piece",
       ".HEAD 1  H\r\n" + std::string(250, 'x') + ".  Next" + Repeat(" w", 20) + "\r\n",
       true,
       {{".HEAD 1  H\r", "H"},
        {std::string(250, 'x') + ". \r", ""},
        {" Next" + Repeat(" w", 20) + "\n", "P"}},
       ""},
      {"600 characters in three pieces, the line's trailing tabs dropped",
       ".HEAD 1  H\r\n" + Repeat("abcd ", 120) + "\t\t\r\n",
       true,
       {{".HEAD 1  H\r", "H"},
        {Repeat("abcd ", 50) + "abcd\r", ""},
        {Repeat("abcd ", 50) + "abcd\r", ""},
        {Repeat("abcd ", 17) + "abcd\n", "P"}},
       ""},
      {"a word longer than a line, never broken at a hyphen or an at sign",
       ".HEAD 1  H\r\n" + std::string(252, 'y') + "-@-z" + std::string(40, 'y') + "\r\n",
       true,
       {{".HEAD 1  H\r", "H"},
        {std::string(251, 'y'), "J"},
        {"y-@-z" + std::string(40, 'y') + "\n", "P"}},
       ""},
      {"UTF-8 characters are never parted: a word of them, one across the 255th byte",
       ".HEAD 1  H\r\n" + Repeat("\xC3\xA9", 150) + "\r\n" + std::string(253, 'x') +
           "\xF0\x9F\x98\x80" + std::string(10, 'y') + "\r\n",
       true,
       {{".HEAD 1  H\r", "H"},
        {Repeat("\xC3\xA9", 127), "J"},
        {Repeat("\xC3\xA9", 23) + "\r", ""},
        {std::string(252, 'x'), "J"},
        {"x\xF0\x9F\x98\x80" + std::string(10, 'y') + "\n", "P"}},
       ""},
      {"300 leading tabs and a word",
       ".HEAD 1  H\r\n\r\n" + Tabs(300) + "word\r\n",
       true,
       {{".HEAD 1  H\n", "PH"},
        {"\n", "P"},
        {Blanks(255), "J"},
        {Blanks(255), "J"},
        {Blanks(255), "J"},
        {Blanks(255), "J"},
        {Blanks(255), "J"},
        {Blanks(225) + "word\n", "P"}},
       ""},
      {"a heading and a command cut where the line limit applies",
       ".HEAD 1  " + words + "\r\n@L" + std::string(300, '2') + "\r\nend\r\n",
       true,
       {{".HEAD 1  " + words.substr(0, 246) + "\n", "PH"},
        {"@L" + std::string(253, '2') + "\r", "C"},
        {"end\n", "P"}},
       "Line 1" + notice + "Line 2" + notice},
      {"a heading kept whole where nothing limits a line, a command cut silently",
       ".HEAD 1  " + words + "\r\n.HEAD 2  " + std::string(300, 'h') + "\r\n@L" +
           std::string(300, '2') + "\r\nend\r\n",
       false,
       {{".HEAD 1  " + Repeat("abcd ", 49), "HJ"},
        {Repeat("abcd ", 10) + "abcd\n", "P"},
        {".HEAD 2  " + std::string(245, 'h'), "HJ"},
        {std::string(55, 'h') + "\n", "P"},
        {"@L" + std::string(253, '2') + "\r", "C"},
        {"end\n", "P"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    ExpectHandedOut(HandOut(fake, c.file, false, 100, c.cutsLongHeadings), c.expected);
    EXPECT_EQ(fake.Screen(), c.screen);
  }
}

// Read as UTF-8, a line cut at the line limit loses the whole of a
// character that the cut goes through, whose first bytes alone would be
// characters of code page 437; a character that ends at the limit stays.
TEST(Reader, ACutThroughAUtf8CharacterLeavesOutAllOfIt) {
  const std::string one = ".HEAD 1  " + std::string(245, 'h');  // 254 bytes
  const std::string two = ".HEAD 2  " + std::string(244, 'h');  // 253 bytes
  const std::string command = "@L" + std::string(250, '2');     // 252 bytes
  const std::string file = one + "\xC3\xA9\r\n" + two + "\xE2\x80\x94\r\n" + two +
                           "\xC3\xA9xyz\r\n" + command + "\xF0\x9F\x98\x80\r\nend\r\n";
  const std::string notice =
      " of the structured file is longer than 255 characters; the rest of it was left out.\n";
  FakePlatform fake;
  ExpectHandedOut(HandOut(fake, file, false, 100, true, kCodePageUtf8), {{one + "\n", "PH"},
                                                                         {two + "\n", "PH"},
                                                                         {two + "\xC3\xA9\n", "PH"},
                                                                         {command + "\r", "C"},
                                                                         {"end\n", "P"}});
  EXPECT_EQ(fake.Screen(),
            "Line 1" + notice + "Line 2" + notice + "Line 3" + notice + "Line 4" + notice);
}

// Watched for UTF-8, the bytes say so once a sequence of two bytes or more
// has come and no byte that UTF-8 refuses; every line counts, the header
// line too. Each line comes with its line in the file.
TEST(Reader, WatchesTheBytesForUtf8AndNamesEachLine) {
  struct Case {
    const char* name;
    std::string file;
    Utf8Evidence evidence;
  };
  const Case cases[] = {
      {"ASCII alone", ".HEAD 1  H\r\ntext\r\n", Utf8Evidence::kNone},
      {"sequences", ".HEAD 1  Caf\xC3\xA9\r\ndon\xE2\x80\x99t\r\n", Utf8Evidence::kLooksUtf8},
      {"a marker after them", ".HEAD 1  Caf\xC3\xA9\r\n\xF4under\xF5\r\n", Utf8Evidence::kNotUtf8},
      {"a byte of code page 437 before them", ".HEAD 1  Caf\x82\r\ndon\xE2\x80\x99t\r\n",
       Utf8Evidence::kNotUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    StartFresh(fake);
    fake.AddFile(kIn, c.file);
    ConversionSettings settings;
    platform::TextFile input;
    ASSERT_EQ(input.Open(AsBytes(kIn)), 0);
    ReaderState reader(input, settings);
    reader.WatchesForUtf8 = true;
    ReadFirstLine(reader);
    ReadLine line;
    std::vector<std::int32_t> lines;
    while (NextLine(reader, line)) lines.push_back(line.LineInFile);
    EXPECT_EQ(reader.Utf8, c.evidence);
    EXPECT_EQ(lines, (std::vector<std::int32_t>{1, 2}));
  }
}

// Lines are handed out as views of the read buffer where they lie in it
// whole; each must stay as it was while the line after it is read, also
// when that one crosses into the next block, and when either was changed
// (tabs made blanks) and lies in the reader's own storage.
TEST(Reader, EachLineStaysWholeWhileTheNextIsReadAcrossBlocks) {
  FakePlatform fake;
  std::string file = ".HEAD 1  H\r\n";
  std::vector<std::string> texts;
  for (std::size_t i = 0; file.size() < 5 * 65536; ++i) {
    std::string text(i * 37 % 250 + 1, static_cast<char>('a' + i % 26));
    text[0] = 'x';
    if (i % 7 == 3) text.insert(0, "\t");
    texts.push_back(text);
    file += text + "\r\n";
  }
  std::vector<Handed> expected{{".HEAD 1  H\r", "H"}};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::string line = texts[i];
    if (line[0] == '\t') line.replace(0, 1, Blanks(5));
    // The line in front of one that begins with a blank ends a paragraph.
    const bool ends = i + 1 == texts.size() || texts[i + 1][0] == '\t';
    expected.push_back({line + (ends ? "\n" : "\r"), ends ? "P" : ""});
  }
  ExpectHandedOut(HandOut(fake, file, false, texts.size() + 1), expected);
}

TEST(Reader, LineNumberCountsFromTheHeaderPastSixteenBits) {
  FakePlatform fake;
  StartFresh(fake);
  std::string file = ".HEAD 1  H\r\n";
  for (int i = 0; i < 40000; ++i) file += "\r\n";
  fake.AddFile(kIn, file + "last\r\n");
  ConversionSettings settings;
  platform::TextFile input;
  ASSERT_EQ(input.Open(AsBytes(kIn)), 0);
  ReaderState reader(input, settings);
  ReadFirstLine(reader);
  EXPECT_EQ(reader.LineNumber, 0);
  ReadLine line;
  ASSERT_TRUE(NextLine(reader, line));
  EXPECT_EQ(reader.LineNumber, 1);
  while (NextLine(reader, line)) {
  }
  EXPECT_BYTES(std::string(line.View.ToText().view()), "last\n");
  EXPECT_EQ(reader.LineNumber, 40001);
}

}  // namespace
}  // namespace talvo

// Lines longer than 255 characters, in every format, as the readers show
// them: a body line keeps every word, in order, in the WordPerfect documents
// (wpd2text) and on the page (pandoc, headless Chromium); a title, heading
// or command line is cut with a notice where the WordPerfect line limit
// applies, and the page keeps a title's and a heading's whole text.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

// Numbered words, each followed by a blank: n of them from first on.
std::string Words(const std::string& stem, int first, int n) {
  std::string words;
  for (int i = first; i < first + n; ++i) words += stem + std::to_string(i) + " ";
  return words;
}

// The words of text in order (runs of letters and digits).
std::vector<std::string> WordList(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The words of text that lie wholly in its first n characters.
std::string WholeWordsIn(const std::string& text, std::size_t n) {
  std::string start = text.substr(0, n);
  if (n < text.size() && text[n] != ' ') start.erase(start.rfind(' ') + 1);
  return start + " ";
}

// Empty when the words stand in text as whole words in this order;
// otherwise the first that does not.
std::string MissingInOrder(const std::vector<std::string>& words, const std::string& text) {
  const std::vector<std::string> shown = WordList(text);
  std::size_t at = 0;
  for (const std::string& w : words) {
    while (at < shown.size() && shown[at] != w) ++at;
    if (at == shown.size()) return w;
    ++at;
  }
  return "";
}

const std::string kNotice =
    " of the structured file is longer than 255 characters; the rest of it was left out.";

// A centred title, a heading and a command line past 255 characters, and
// body lines with markers, a footnote and a tab across their breaks.
struct LongOutline {
  std::string title = Words("t", 1, 80);
  std::string heading = Words("h", 1, 80);
  std::string body = Words("b", 1, 60) + "\xF4" + Words("u", 1, 20) + "\xF5" + Words("b", 61, 20) +
                     "@** " + Words("n", 1, 70) + "\\ " + Words("b", 81, 30) + "x\ty " +
                     Words("b", 111, 60);
  std::string file() const {
    return OutlineFile({".HEAD 0   " + title, "", ".HEAD 1  " + heading, "     " + body,
                        "@L1" + std::string(300, '1'), "     " + Words("a", 1, 90), "@E"});
  }
};

class LongLineReaders : public ::testing::Test {
 protected:
  RunResult Convert(const std::string& out, const std::string& format) {
    return ConvertOutline(
        dir_, "long.pco", outline_.file(), out,
        {format, "/XI=Y", "/CN=Y", "/IH=Y", "/IT=Y", "/ST=1", "/SH=1", "/XP=N", "/PN=A"});
  }

  TempDir dir_;
  LongOutline outline_;
};

TEST_F(LongLineReaders, WordPerfectKeepsTheBodyAndCutsTitleHeadingAndCommand) {
  std::string wpd2text;
  ASSERT_TRUE(ReaderInstalled(kWpd2TextTool, wpd2text));
  for (const char* format : {"/XR=42", "/XR=50"}) {
    SCOPED_TRACE(format);
    RunResult run = Convert("long.wp", format);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The file's lines 1 (the title), 3 (the heading) and 5 (the command).
    for (const char* line : {"Line 1", "Line 3", "Line 5"}) {
      EXPECT_NE(run.output.find(line + kNotice), std::string::npos) << run.output;
    }
    EXPECT_EQ(run.output.find("Line 4" + kNotice), std::string::npos) << run.output;
    const std::string shown = ReadWithLibwpd(wpd2text, dir_, "long.wp");
    // The title's text begins at column 11 and the heading's at 10; what
    // passes 255 characters is left out. 4.2 footnotes are not shown.
    std::string expected = WholeWordsIn(outline_.title, 255 - 10) +
                           WholeWordsIn(outline_.heading, 255 - 9) + Words("b", 1, 60) +
                           Words("u", 1, 20) + Words("b", 61, 20);
    expected += Words("b", 81, 30) + "x y " + Words("b", 111, 60) + Words("a", 1, 90);
    EXPECT_EQ(MissingInOrder(WordList(expected), shown), "") << shown;
    // wpd2text shows a 5.0 footnote's text after the main text.
    if (std::string(format) == "/XR=50") {
      const std::size_t notes = shown.find("[1] n1");
      ASSERT_NE(notes, std::string::npos) << shown;
      EXPECT_EQ(MissingInOrder(WordList(Words("n", 1, 70)), shown.substr(notes)), "") << shown;
    }
    EXPECT_EQ(MissingInOrder({"t80"}, shown), "t80") << "the title is cut";
    EXPECT_EQ(MissingInOrder({"h80"}, shown), "h80") << "the heading is cut";
  }
}

TEST_F(LongLineReaders, ThePageKeepsEveryWord) {
  std::string pandoc, chromium;
  ASSERT_TRUE(ReaderInstalled(kPandocTool, pandoc));
  ASSERT_TRUE(ReaderInstalled(kChromiumTool, chromium));
  RunResult run = Convert("long.html", "/XR=HT");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find(kNotice), std::string::npos) << run.output;
  const std::vector<std::string> main = WordList(
      outline_.title + outline_.heading + Words("b", 1, 60) + Words("u", 1, 20) +
      Words("b", 61, 20) + Words("b", 81, 30) + "x y " + Words("b", 111, 60) + Words("a", 1, 90));
  const std::vector<std::string> note = WordList(Words("n", 1, 70));

  RunResult text =
      RunCommand({pandoc, "-f", "html", "-t", "plain", dir_.At("long.html")}, dir_.path());
  ASSERT_EQ(text.exitCode, 0) << text.output;
  EXPECT_EQ(MissingInOrder(main, text.output), "") << text.output;
  EXPECT_EQ(MissingInOrder(note, text.output), "") << text.output;

  const std::string shown = ChromiumText(chromium, dir_, dir_.At("long.html"));
  EXPECT_EQ(MissingInOrder(main, shown), "") << shown;
  EXPECT_EQ(MissingInOrder(note, shown), "") << shown;
}

}  // namespace
}  // namespace talvo::e2e

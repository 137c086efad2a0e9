// The documents the program writes, opened by an independent WordPerfect
// reader (wpd2raw and wpd2text of libwpd-tools): each must parse without
// error and show the paragraphs of its outline in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

// A paragraph as the reader shows it: its text, the tabs in front of it
// (tab codes, or a first-line indent of half an inch per tab), whether it
// is centred, and whether it lies inside a footnote.
struct Paragraph {
  std::string text;
  int tabs = 0;
  bool centred = false;
  bool inFootnote = false;
  double lineHeight = 100;
};

std::vector<Paragraph> Paragraphs(const std::string& raw) {
  std::vector<Paragraph> out;
  int footnoteDepth = 0;
  for (const std::string& line : RawLines(raw)) {
    if (line.rfind("openFootnote", 0) == 0) ++footnoteDepth;
    if (line.rfind("closeFootnote", 0) == 0) --footnoteDepth;
    if (line.rfind("openParagraph(", 0) == 0) {
      Paragraph p;
      p.inFootnote = footnoteDepth > 0;
      p.centred = line.find("fo:text-align: center") != std::string::npos;
      p.tabs = static_cast<int>(RawAttribute(line, "fo:text-indent") / 0.5 + 0.5);
      if (line.find("fo:line-height") != std::string::npos) {
        p.lineHeight = RawAttribute(line, "fo:line-height");
      }
      out.push_back(p);
    } else if (out.empty()) {
      continue;
    }
    Paragraph* p = nullptr;
    // Text goes to the innermost open paragraph: the last one at this depth.
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      if (it->inFootnote == (footnoteDepth > 0)) {
        p = &*it;
        break;
      }
    }
    if (p == nullptr) continue;
    const std::string kText = "insertText(text: ";
    if (line.rfind(kText, 0) == 0) {
      p->text += line.substr(kText.size(), line.size() - kText.size() - 1);
    } else if (line.rfind("insertSpace()", 0) == 0) {
      p->text += ' ';
    } else if (line.rfind("insertTab()", 0) == 0) {
      if (p->text.empty()) {
        ++p->tabs;
      } else {
        p->text += '\t';
      }
    }
  }
  return out;
}

struct Expected {
  std::string text;
  int tabs = 0;
  bool inFootnote = false;
};

class RealReader : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReaderInstalled(kWpd2RawTool, wpd2raw_));
    ASSERT_TRUE(ReaderInstalled(kWpd2TextTool, wpd2text_));
  }
  bool Wp50() const { return GetParam() == 2; }

  // Converts the outline (lines ended with CR LF) with every setting on the
  // command line; returns the reader's paragraphs.
  std::vector<Paragraph> Convert(const std::vector<std::string>& lines,
                                 std::vector<std::string> options = {}) {
    std::vector<std::string> args = {Wp50() ? "/XR=50" : "/XR=42"};
    for (const char* fixed : {"/XI=N", "/IH=N", "/ST=1"}) {
      bool given = false;
      for (const std::string& o : options)
        given = given || o.substr(1, 2) == std::string(fixed).substr(1, 2);
      if (!given) args.push_back(fixed);
    }
    args.insert(args.end(), options.begin(), options.end());
    RunResult run = ConvertOutline(dir_, "in.pco", OutlineFile(lines), "out.wp", args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("DONE"), std::string::npos) << run.output;

    ReadWithLibwpd(wpd2text_, dir_, "out.wp");
    return Paragraphs(ReadWithLibwpd(wpd2raw_, dir_, "out.wp"));
  }

  static void ExpectParagraphs(const std::vector<Paragraph>& actual,
                               const std::vector<Expected>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      SCOPED_TRACE("paragraph " + std::to_string(i + 1) + ": " + expected[i].text);
      EXPECT_EQ(actual[i].text, expected[i].text);
      EXPECT_EQ(actual[i].tabs, expected[i].tabs);
      EXPECT_EQ(actual[i].inFootnote, expected[i].inFootnote);
    }
  }

  TempDir dir_;
  std::string wpd2raw_;
  std::string wpd2text_;
};

INSTANTIATE_TEST_SUITE_P(BothVersions, RealReader, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 2 ? "Wp50" : "Wp42"; });

TEST_P(RealReader, HeadingsAndBodyParagraphs) {
  std::vector<Paragraph> p =
      Convert({".HEAD 1  Introduction", "     This is the text of the first",
               "paragraph. It goes on here", "and ends here.", "", "          Indented twice.",
               ".HEAD 2  Details", "     More text.", ".HEAD 3  Deeper", "Right after it."});
  // Soft returns join the lines of a paragraph with the blank that ended them.
  ExpectParagraphs(p,
                   {{"Introduction"},
                    {"This is the text of the first paragraph. It goes on here and ends here.", 1},
                    {""},
                    {"Indented twice.", 2},
                    {"Details"},
                    {"More text.", 1},
                    {"Deeper Right after it."}});
}

TEST_P(RealReader, CentredTitleAndDoubleSpacing) {
  std::vector<Paragraph> p =
      Convert({".HEAD 0   Annual Report", "of the Club", "", ".HEAD 1  Start", "     Body one.",
               "     Body two.", ".HEAD 1  End"},
              {"/XI=Y", "/CN=Y", "/ST=2", "/SH=1"});
  ExpectParagraphs(p, {{"Annual Report"},
                       {"of the Club"},
                       {""},
                       {"Start"},
                       {"Body one.", 1},
                       {"Body two.", 1},
                       {"End"}});
  if (Wp50()) {
    // The 4.2 reader shows neither the centre code nor the spacing code.
    EXPECT_TRUE(p[0].centred);
    EXPECT_TRUE(p[1].centred);
    EXPECT_FALSE(p[3].centred);
    EXPECT_EQ(p[3].lineHeight, 100);
    EXPECT_EQ(p[4].lineHeight, 200);
  }
}

TEST_P(RealReader, FootnoteInsideAParagraph) {
  std::vector<Paragraph> p = Convert({".HEAD 1  Notes", "     First words", "see note@** The note",
                                      "goes on.\\ and the text", "ends."});
  if (Wp50()) {
    ExpectParagraphs(p, {{"Notes"},
                         {"First words see note and the text ends.", 1},
                         {"The note goes on.", 0, true}});
  } else {
    // The 4.2 reader skips footnotes.
    ExpectParagraphs(p, {{"Notes"}, {"First words see note and the text ends.", 1}});
  }
}

TEST_P(RealReader, LongDocumentStaysWholeAcrossManyWrites) {
  std::vector<std::string> lines = {".HEAD 1  Long"};
  std::vector<Expected> expected = {{"Long"}};
  for (int i = 0; i < 800; ++i) {
    if (i % 100 == 0) {
      lines.push_back(".HEAD 2  Part " + std::to_string(i / 100));
      expected.push_back({"Part " + std::to_string(i / 100)});
    }
    std::string text = "Paragraph " + std::to_string(i) + " has some words in it";
    lines.push_back("     " + text);
    lines.push_back("and a second line.");
    expected.push_back({text + " and a second line.", 1});
  }
  ExpectParagraphs(Convert(lines), expected);
}

}  // namespace
}  // namespace talvo::e2e

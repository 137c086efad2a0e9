// The in-line markup, footnotes and @ command indents as two independent
// WordPerfect readers see them: libwpd's wpd2raw (text runs with their
// attributes, footnotes, paragraph margins) and wp2latex (the LaTeX it
// makes of the same documents).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

// A main-text paragraph as wpd2raw shows it. The text marks underline,
// bold, subscript and superscript runs as <u> <b> <sub> <sup>, and a
// footnote as <fn>...</fn> where it stands.
struct Paragraph {
  std::string text;
  double marginLeft = 0;
  double marginRight = 0;
};

bool Has(const std::string& line, const std::string& what) {
  return line.find(what) != std::string::npos;
}

std::string Marked(const std::string& line, const std::string& text) {
  std::string out = text;
  if (Has(line, "style:text-position: sub")) out = "<sub>" + out + "</sub>";
  if (Has(line, "style:text-position: super")) out = "<sup>" + out + "</sup>";
  if (Has(line, "fo:font-weight: bold")) out = "<b>" + out + "</b>";
  if (Has(line, "style:text-underline-type: single")) out = "<u>" + out + "</u>";
  return out;
}

std::vector<Paragraph> Paragraphs(const std::string& raw) {
  std::vector<Paragraph> out;
  int footnoteDepth = 0;
  std::string span;  // the attributes of the open span
  for (const std::string& line : RawLines(raw)) {
    if (line.rfind("openParagraph(", 0) == 0 && footnoteDepth == 0) {
      out.push_back(
          {"", RawAttribute(line, "fo:margin-left"), RawAttribute(line, "fo:margin-right")});
    }
    if (out.empty()) continue;
    std::string& text = out.back().text;
    const std::string kText = "insertText(text: ";
    if (line.rfind("openFootnote", 0) == 0) {
      ++footnoteDepth;
      text += "<fn>";
    } else if (line.rfind("closeFootnote", 0) == 0) {
      --footnoteDepth;
      text += "</fn>";
    } else if (line.rfind("openSpan(", 0) == 0) {
      span = line;
    } else if (line.rfind(kText, 0) == 0) {
      text += Marked(span, line.substr(kText.size(), line.size() - kText.size() - 1));
    } else if (line.rfind("insertSpace()", 0) == 0) {
      text += Marked(span, " ");
    }
  }
  return out;
}

class MarkupReader : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(ReaderInstalled(kWpd2RawTool, wpd2raw_)); }
  bool Wp50() const { return GetParam() == 2; }

  // Converts a heading, a blank line and the body lines (each ended with
  // CR LF); returns the reader's paragraphs after the heading's two.
  std::vector<Paragraph> Convert(const std::vector<std::string>& body) {
    std::vector<std::string> lines = {".HEAD 1  Markup", ""};
    lines.insert(lines.end(), body.begin(), body.end());
    RunResult run =
        ConvertOutline(dir_, "in.pco", OutlineFile(lines), "out.wp",
                       {Wp50() ? "/XR=50" : "/XR=42", "/XI=N", "/IH=N", "/IT=N", "/ST=1", "/XP=N"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<Paragraph> p = Paragraphs(ReadWithLibwpd(wpd2raw_, dir_, "out.wp"));
    EXPECT_GE(p.size(), 2u);
    if (p.size() < 2) return {};
    EXPECT_EQ(p[0].text, "Markup");
    return {p.begin() + 2, p.end()};
  }

  static std::vector<std::string> Texts(const std::vector<Paragraph>& p) {
    std::vector<std::string> out;
    for (const Paragraph& q : p) out.push_back(q.text);
    return out;
  }

  TempDir dir_;
  std::string wpd2raw_;
};

INSTANTIATE_TEST_SUITE_P(BothVersions, MarkupReader, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 2 ? "Wp50" : "Wp42"; });

TEST_P(MarkupReader, UnderlineAndBoldSpans) {
  auto p =
      Convert({"Plain \xF4underlined words\xF5 and \x9D"
               "bold words\x9C here.",
               "", "\xF4Open here", "and closed\xF5 there."});
  // An underline open at a soft return goes on over the blank it shows as.
  EXPECT_EQ(Texts(p),
            (std::vector<std::string>{"Plain <u>underlined words</u> and <b>bold words</b> here.",
                                      "", "<u>Open here and closed</u> there."}));
}

TEST_P(MarkupReader, FootnoteWithItsText) {
  auto p = Convert({"Words, and",
                    "see the note@** This is the \xF4"
                    "footnote\xF5 text.\\ and go on."});
  if (Wp50()) {
    EXPECT_EQ(Texts(p), (std::vector<std::string>{"Words, and see the note<fn>This is the "
                                                  "<u>footnote</u> text.</fn> and go on."}));
  } else {
    // wpd2raw skips 4.2 footnotes; wp2latex shows this one (below).
    EXPECT_EQ(Texts(p), (std::vector<std::string>{"Words, and see the note and go on."}));
  }
}

// The text in front of a footnote stays in the line's paragraph, with the
// blank behind the footnote; a marker alone in front of a footnote is
// translated like any other (raw, it made the 4.2 document unreadable).
TEST_P(MarkupReader, FootnotePiecesStayInTheirParagraph) {
  auto p = Convert({"     Body@** One.\\ after, and", "\xFA@** Two.\\ here."});
  if (Wp50()) {
    EXPECT_EQ(Texts(p),
              (std::vector<std::string>{"Body<fn>One.</fn> after, and \u00A0<fn>Two.</fn> here."}));
  } else {
    // No footnotes and no hard space in the 4.2 reader: a blank for each.
    EXPECT_EQ(Texts(p), (std::vector<std::string>{"Body after, and  here."}));
  }
}

TEST_P(MarkupReader, SubscriptAndSuperscript) {
  auto p =
      Convert({"Water is H\xBF"
               "2\xBEO and E = mc\xBE"
               "2\xBF today."});
  if (Wp50()) {
    EXPECT_EQ(Texts(p),
              (std::vector<std::string>{"Water is H<sub>2</sub>O and E = mc<sup>2</sup> today."}));
  } else {
    // The 4.2 half-line advances pass through; wpd2raw does not show them.
    EXPECT_EQ(Texts(p), (std::vector<std::string>{"Water is H2O and E = mc2 today."}));
  }
}

TEST_P(MarkupReader, HardSpaceHardHyphenSoftHyphen) {
  auto p = Convert({"A hard\xFAspace, a well-known fact, a soft@-hyphen."});
  if (Wp50()) {
    // No-break space U+00A0, a hyphen, soft hyphen U+00AD.
    EXPECT_EQ(
        Texts(p),
        (std::vector<std::string>{"A hard\u00A0space, a well-known fact, a soft\u00ADhyphen."}));
  } else {
    // wpd2raw drops the 4.2 codes A0, A9 and AC; wp2latex shows them.
    EXPECT_EQ(Texts(p), (std::vector<std::string>{"A hardspace, a wellknown fact, a softhyphen."}));
  }
}

TEST_P(MarkupReader, CommandIndentsAsMargins) {
  auto p = Convert({"@L2", "Left indented.", "", "@E", "@R1", "Both sides.", "", "@E", "Normal."});
  ASSERT_EQ(Texts(p),
            (std::vector<std::string>{"Left indented.", "", "Both sides.", "", "Normal."}));
  if (Wp50()) {
    EXPECT_EQ(p[0].marginLeft, 1.0);  // two indents of half an inch
    EXPECT_EQ(p[0].marginRight, 0.0);
    EXPECT_EQ(p[2].marginLeft, 0.5);
    EXPECT_EQ(p[2].marginRight, 0.5);
    EXPECT_EQ(p[4].marginLeft, 0.0);
    EXPECT_EQ(p[4].marginRight, 0.0);
  } else {
    // wpd2raw does not read the 4.2 indent codes; wp2latex does (below).
    for (const Paragraph& q : p) EXPECT_EQ(q.marginLeft, 0.0) << q.text;
  }
}

// wp2latex on one document holding all of the markup.
class LatexReader : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(ReaderInstalled(kWp2LatexTool, wp2latex_)); }
  TempDir dir_;
  std::string wp2latex_;
};

INSTANTIATE_TEST_SUITE_P(BothVersions, LatexReader, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 2 ? "Wp50" : "Wp42"; });

TEST_P(LatexReader, ConvertsTheMarkupAndKeepsTheFootnote) {
  const bool wp50 = GetParam() == 2;
  std::string file =
      ".HEAD 1  Markup\r\n"
      "\r\n"
      "Plain \xF4underlined words\xF5 and \x9D"
      "bold words\x9C here.\r\n"
      "A hard\xFAspace, a well-known fact, a soft@-hyphen.\r\n"
      "Words, and\r\n"
      "see the note@** This is the footnote text.\\ and go on.\r\n"
      "\r\n"
      "@L1\r\n"
      "Left indented.\r\n";
  RunResult run =
      ConvertOutline(dir_, "in.pco", file, "out.wp",
                     {wp50 ? "/XR=50" : "/XR=42", "/XI=N", "/IH=N", "/IT=N", "/ST=1", "/XP=N"});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  RunResult latex = RunCommand({wp2latex_, dir_.At("out.wp"), dir_.At("out.tex")}, dir_.path());
  EXPECT_EQ(latex.exitCode, 0) << latex.output;
  EXPECT_EQ(latex.output.find("Error"), std::string::npos) << latex.output;
  EXPECT_NE(latex.output.find(wp50 ? "WP 5.x" : "WP 4.x"), std::string::npos) << latex.output;
  ASSERT_TRUE(dir_.Exists("out.tex"));
  std::string tex = dir_.Read("out.tex");
  for (const char* expected :
       {"\\footnote{This is the footnote text.} and go on.", "\\uline{underlined words}",
        "{\\bfseries bold words}", "hard~space", "well-known", "soft\\-hyphen",
        "\\begin{indenting}{1.27cm}\nLeft indented.\n\\end{indenting}"}) {
    EXPECT_NE(tex.find(expected), std::string::npos) << expected << "\n" << tex;
  }
}

}  // namespace
}  // namespace talvo::e2e

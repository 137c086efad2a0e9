// 8-bit text and long lines of markers, converted by the real program in
// both versions and opened by independent readers: wpd2text and wpd2raw
// (libwpd), wp2latex and LibreOffice. Every character of the outline must be
// there, as the character it is in code page 437.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

// The upper half of code page 437, 16 characters a row, from 80h.
const char* const kCp437Rows[8] = {
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "áíóúñÑªº¿⌐¬½¼¡«»", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "αßΓπΣσµτΦΘΩδ∞φε∩", "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

// The UTF-8 text of byte b (80h-FFh) in code page 437.
std::string Cp437(unsigned char b) {
  std::string row = kCp437Rows[(b - 0x80) / 16];
  int wanted = (b - 0x80) % 16;
  std::size_t start = 0;
  for (int k = 0;; ++k) {
    std::size_t end = start + 1;
    while (end < row.size() && (static_cast<unsigned char>(row[end]) & 0xC0) == 0x80) ++end;
    if (k == wanted) return row.substr(start, end - start);
    start = end;
  }
}

// The bytes that stay markers under the default settings.
const std::string kMarkers = "\x94\x95\x9C\x9D\xBE\xBF\xE3\xE8\xF4\xF5\xF6\xF7\xFA";

// Every byte from 80h up that is text under the default settings.
std::string EightBitText() {
  std::string text;
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (kMarkers.find(static_cast<char>(b)) == std::string::npos) text += static_cast<char>(b);
  }
  return text;
}

// Where libwpd's own table of the 4.2 IBM characters differs from code page
// 437: what wpd2text shows instead, and what wp2latex shows for the byte.
// wp2latex reads the IBM characters 80h-AFh of a 4.2 document in code page
// 895, which agrees with 437 at 82h and A3h. FFh, the no-break space, is a
// plain blank to libwpd and an unknown character to wp2latex.
struct Libwpd42Difference {
  unsigned char byte;
  const char* libwpd;
  const char* latex;
};
const Libwpd42Difference kLibwpd42Differs[] = {
    {0x82, "ë", "\\'{e}"},        {0xA3, "ô", "\\'{u}"},
    {0xE6, "\u03BC", "$\\mu$"},   {0xEF, "\u22C2", "$\\cap$"},
    {0xF9, "\u2022", "$\\cdot$"}, {0xFE, "\u25FC", "\\rule[0.5ex]{1ex}{1ex}"},
    {0xFF, " ", nullptr},
};

// What wpd2text shows for the text bytes, in 5.0 (code page 437) or in 4.2.
std::string ShownByLibwpd(const std::string& bytes, bool wp42) {
  std::string out;
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    std::string shown = Cp437(b);
    for (const Libwpd42Difference& d : kLibwpd42Differs) {
      if (wp42 && d.byte == b) shown = d.libwpd;
    }
    out += shown;
  }
  return out;
}

// The texts between pairs of delim in text.
std::vector<std::string> Between(const std::string& text, const std::string& delim) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    std::size_t open = text.find(delim, at);
    if (open == std::string::npos) break;
    std::size_t close = text.find(delim, open + delim.size());
    if (close == std::string::npos) break;
    parts.push_back(text.substr(open + delim.size(), close - open - delim.size()));
    at = close + delim.size();
  }
  return parts;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const std::vector<std::string> kSettings = {"/IH=N", "/IT=N", "/ST=1", "/SH=1",
                                            "/XI=N", "/CN=N", "/XP=N", "/PN=F"};

class EightBitReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const ReaderTool& tool : {kWpd2TextTool, kWpd2RawTool, kWp2LatexTool, kSofficeTool}) {
      std::string path;
      ASSERT_TRUE(ReaderInstalled(tool, path));
      paths_[tool.program] = path;
    }
  }

  // Converts the outline in both versions, to stem42.wp and stem50.wp; the
  // console output of each run, 4.2 first.
  std::vector<std::string> ConvertBoth(const std::string& stem, const std::string& outline) {
    std::vector<std::string> consoles;
    for (const char* version : {"42", "50"}) {
      std::vector<std::string> settings = kSettings;
      settings.push_back(std::string("/XR=") + version);
      RunResult run =
          ConvertOutline(dir_, stem + ".pco", outline, stem + version + ".wp", settings);
      EXPECT_EQ(run.exitCode, 0) << run.output;
      EXPECT_NE(run.output.find("DONE"), std::string::npos) << run.output;
      consoles.push_back(run.output);
    }
    return consoles;
  }

  std::string Latex(const std::string& wpName) {
    RunResult tex = RunCommand(
        {paths_["wp2latex"], "-S", dir_.At(wpName), dir_.At(wpName + ".tex")}, dir_.path());
    EXPECT_EQ(tex.exitCode, 0) << tex.output;
    return dir_.Exists(wpName + ".tex") ? dir_.Read(wpName + ".tex") : "";
  }

  void ExpectLibreOfficeOpens(const std::vector<std::string>& stems) {
    std::vector<std::string> files;
    for (const std::string& stem : stems) files.push_back(dir_.At(stem + ".wp"));
    std::string output;
    std::map<std::string, std::string> html =
        LibreOfficeHtml(paths_["soffice"], dir_, files, output);
    for (const std::string& stem : stems) {
      EXPECT_TRUE(html.count(stem)) << "LibreOffice could not open " << stem << ":\n" << output;
    }
  }

  TempDir dir_;
  std::map<std::string, std::string> paths_;
};

TEST_F(EightBitReaders, EveryEightBitCharacterInAHeadingABodyLineAndAFootnote) {
  const std::string text = EightBitText();
  ASSERT_EQ(text.size(), 128u - kMarkers.size());
  std::string named;
  for (const Libwpd42Difference& d : kLibwpd42Differs) named += "(" + std::string(1, d.byte) + ")";
  const std::string outline =
      OutlineFile({".HEAD 1  #" + text + "#", "#" + text + "#", "Note@** #" + text + "#\\ end.", "",
                   "named " + named + " @** " + named + "\\"});
  std::vector<std::string> consoles = ConvertBoth("chars", outline);
  // A 4.2 footnote ends at the first E2h byte after its start, so it cannot
  // hold that character.
  const std::string notice = "A 4.2 footnote cannot hold the character E2h; it was left out.";
  EXPECT_EQ(Count(consoles[0], notice), 1u) << consoles[0];
  EXPECT_EQ(Count(consoles[1], notice), 0u) << consoles[1];

  {
    SCOPED_TRACE("5.0, wpd2text: heading, body line and footnote");
    std::string shown = ReadWithLibwpd(paths_["wpd2text"], dir_, "chars50.wp");
    std::vector<std::string> parts = Between(shown, "#");
    ASSERT_EQ(parts.size(), 3u) << shown;
    for (const std::string& part : parts) EXPECT_EQ(part, ShownByLibwpd(text, false));
    for (const Libwpd42Difference& d : kLibwpd42Differs) {
      EXPECT_EQ(Count(shown, "(" + Cp437(d.byte) + ")"), 2u) << std::hex << int(d.byte);
    }
  }
  {
    // libwpd leaves out the footnotes of a 4.2 document.
    SCOPED_TRACE("4.2, wpd2text: heading and body line");
    std::string shown = ReadWithLibwpd(paths_["wpd2text"], dir_, "chars42.wp");
    std::vector<std::string> parts = Between(shown, "#");
    ASSERT_EQ(parts.size(), 2u) << shown;
    for (const std::string& part : parts) EXPECT_EQ(part, ShownByLibwpd(text, true));
  }
  {
    SCOPED_TRACE("4.2, wp2latex: the footnote as the body line, and the bytes libwpd differs on");
    std::string tex = Latex("chars42.wp");
    std::vector<std::string> parts = Between(tex, "\\#");
    ASSERT_EQ(parts.size(), 3u) << tex;
    EXPECT_EQ(parts[0], parts[1]);
    std::string body = parts[1];
    const std::string gamma = "$\\Gamma$";
    ASSERT_EQ(Count(body, gamma), 1u);
    body.erase(body.find(gamma), gamma.size());
    EXPECT_EQ(parts[2], body);
    std::string latexNamed;
    for (const Libwpd42Difference& d : kLibwpd42Differs) {
      if (d.latex != nullptr) latexNamed += "(" + std::string(d.latex) + ")";
    }
    EXPECT_EQ(Count(tex, latexNamed), 2u) << tex;
  }
  ExpectLibreOfficeOpens({"chars42", "chars50"});
}

// One body line of 50 section signs, both kinds, and one of 40 bold pairs:
// both past what a line of 255 characters holds once translated into 5.0.
TEST_F(EightBitReaders, FiftySectionSignsAndFortyBoldPairsInOneLineEach) {
  std::string signs;
  std::string signsShown;
  for (int i = 0; i < 50; ++i) {
    std::string word = (i % 2 == 0 ? "x" : "y") + std::to_string(i);
    signs += word + (i % 2 == 0 ? "\x15" : "\xE8") + " ";
    signsShown += (i == 0 ? "" : " ") + word + "\u00A7";
  }
  std::string bold;
  std::string boldLatex;
  for (int i = 0; i < 40; ++i) {
    std::string word = "w" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    bold += "\x9D" + word + "\x9C ";
    boldLatex += (i == 0 ? "" : " ") + std::string("{\\bfseries ") + word + "}";
  }
  ASSERT_GT(signs.size(), 200u);
  ASSERT_GT(bold.size(), 200u);
  ConvertBoth("marks", OutlineFile({".HEAD 1  Marks", signs, "", bold, "", "after"}));

  for (const char* version : {"42", "50"}) {
    SCOPED_TRACE(std::string("version ") + version);
    const std::string wp = std::string("marks") + version + ".wp";
    std::string shown = ReadWithLibwpd(paths_["wpd2text"], dir_, wp);
    EXPECT_NE(shown.find(signsShown), std::string::npos) << shown;
    EXPECT_EQ(Count(shown, "\u00A7"), 50u);

    // wpd2raw: every bold word in a bold span of its own, nothing else bold.
    std::vector<std::string> boldTexts;
    std::vector<std::string> plainTexts;
    bool spanBold = false;
    for (const std::string& line : RawLines(ReadWithLibwpd(paths_["wpd2raw"], dir_, wp))) {
      if (line.rfind("openSpan(", 0) == 0) spanBold = line.find("font-weight: bold") != line.npos;
      const std::string kText = "insertText(text: ";
      if (line.rfind(kText, 0) != 0) continue;
      std::string t = line.substr(kText.size(), line.size() - kText.size() - 1);
      (spanBold ? boldTexts : plainTexts).push_back(t);
    }
    ASSERT_EQ(boldTexts.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(boldTexts[i].substr(0, 1), "w");
    ASSERT_FALSE(plainTexts.empty());
    EXPECT_EQ(plainTexts.back(), "after");

    std::string tex = Latex(wp);
    EXPECT_EQ(Count(tex, "\\S ") + Count(tex, "\\S\n"), 50u) << tex;
    EXPECT_NE(tex.find(boldLatex), std::string::npos) << tex;
    EXPECT_EQ(Count(tex, "\\bfseries"), 40u) << tex;
  }
  ExpectLibreOfficeOpens({"marks42", "marks50"});
}

// Plain text written in code page 437 holds every 8-bit text byte of the
// outline as it was; in UTF-8 each is its character.
TEST(EightBitPlainText, CodePage437KeepsTheBytesAsTheyWere) {
  TempDir dir;
  // The text bytes in words of twenty, three to a line.
  const std::string bytes = EightBitText();
  std::vector<std::string> words;
  for (std::size_t at = 0; at < bytes.size(); at += 20) words.push_back(bytes.substr(at, 20));
  ASSERT_EQ(words.size(), 6u);
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  auto utf8 = [](const std::string& raw) {
    std::string out;
    for (char ch : raw)
      out += ch == ' ' ? std::string(1, ch) : Cp437(static_cast<unsigned char>(ch));
    return out;
  };
  struct Case {
    const char* code;
    std::string expected;
  } const kCases[] = {
      // The line joins the heading's text; the text's next line stands
      // under it.
      {"/XT=437", "I.   x " + words[0] + " " + words[1] + " " + words[2] + "\n     " + words[3] +
                      " " + words[4] + " " + words[5] + "\n"},
      {"/XT=U8", "I.   x " + utf8(words[0] + " " + words[1] + " " + words[2]) + "\n     " +
                     utf8(words[3] + " " + words[4] + " " + words[5]) + "\n"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> settings = kSettings;
    settings.push_back("/XR=TX");
    settings.push_back(c.code);
    RunResult run =
        ConvertOutline(dir, "bytes.pco", OutlineFile({".HEAD 1  x", line}), "bytes.txt", settings);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_BYTES(dir.Read("bytes.txt"), c.expected) << c.code;
  }
}

}  // namespace
}  // namespace talvo::e2e

// Outlines in code page 850 and in UTF-8, converted by the real program
// with the code page given, in every format, opened by the readers:
// wpd2text and wp2latex for the WordPerfect documents, headless Chromium and
// pandoc for the page. Every character that the format has is shown as
// itself, the markers still act, and each character that a format lacks is
// a question mark, told of once. Given no code page, an outline of UTF-8
// text is converted as code page 437 with a notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

// The upper half of code page 850, 16 characters a row, from 80h; F0h is
// the soft hyphen, FFh the no-break space.
const char* const kCp850Rows[8] = {
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜø£Ø×ƒ", "áíóúñÑªº¿®¬½¼¡«»", "░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐",
    "└┴┬├─┼ãÃ╚╔╩╦╠═╬¤", "ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀", "ÓßÔÒõÕµþÞÚÛÙýÝ¯´", "\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0",
};

// The UTF-8 text of byte b (80h-FFh) in code page 850.
std::string Cp850(unsigned char b) {
  return CodePageCharacter(kCp850Rows, b);
}

// The bytes that stay markers under the default settings.
const std::string kMarkers = "\x94\x95\x9C\x9D\xBE\xBF\xE3\xE8\xF4\xF5\xF6\xF7\xFA";

// Code page 850's characters that WordPerfect 5.0 has none for, as libwpd
// shows its characters: the broken bar, the macron and the acute accent (the
// cedilla is at F7h, the soft-hyphen marker).
const std::string kNotIn50 = "\xDD\xEE\xEF";

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The text between the first two delim in text.
std::string Between(const std::string& text, const std::string& delim) {
  std::size_t open = text.find(delim);
  if (open == std::string::npos) return "";
  std::size_t close = text.find(delim, open + delim.size());
  if (close == std::string::npos) return "";
  return text.substr(open + delim.size(), close - open - delim.size());
}

const std::string kMissing = " of the structured file has no character in WordPerfect ";

class CodePageReaders : public ::testing::Test {
 protected:
  RunResult Convert(const std::string& outline, const std::string& out,
                    const std::vector<std::string>& more) {
    std::vector<std::string> settings = {"/IH=N", "/IT=N", "/ST=1", "/SH=1",
                                         "/XI=N", "/CN=N", "/XP=N", "/PN=F"};
    settings.insert(settings.end(), more.begin(), more.end());
    RunResult run = ConvertOutline(dir_, "in.pco", outline, out, settings);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run;
  }

  std::string PageText(const std::string& page) {
    std::string chromium;
    EXPECT_TRUE(ReaderInstalled(kChromiumTool, chromium));
    return ChromiumText(chromium, dir_, dir_.At(page));
  }

  std::string PandocText(const std::string& page) {
    std::string pandoc;
    EXPECT_TRUE(ReaderInstalled(kPandocTool, pandoc));
    RunResult text = RunCommand({pandoc, "-f", "html", "-t", "plain", "--wrap=none", dir_.At(page)},
                                dir_.path());
    EXPECT_EQ(text.exitCode, 0) << text.output;
    return text.output;
  }

  TempDir dir_;
};

// Every character of code page 850 between # marks, in 5.0 and on the page:
// each as itself but the four that 5.0 lacks. The markers act as in 437.
TEST_F(CodePageReaders, EveryCharacterOfCodePage850) {
  std::string wpd2text;
  ASSERT_TRUE(ReaderInstalled(kWpd2TextTool, wpd2text));
  std::string bytes, shown;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const auto c = static_cast<char>(b);
    if (kMarkers.find(c) != std::string::npos) continue;
    bytes += c;
    shown += kNotIn50.find(c) != std::string::npos ? "?" : Cp850(static_cast<unsigned char>(b));
  }
  const std::string outline = OutlineFile(
      {".HEAD 1  Code page 850", "     #" + bytes + "#", "     an \xF4underlined\xF5 word"});

  RunResult run = Convert(outline, "cp850.wp", {"/XR=50", "/XC=850"});
  EXPECT_EQ(Count(run.output, kMissing + "5.0"), kNotIn50.size()) << run.output;
  EXPECT_NE(run.output.find("U+00A6 in line 2" + kMissing + "5.0"), std::string::npos)
      << run.output;
  const std::string text = ReadWithLibwpd(wpd2text, dir_, "cp850.wp");
  EXPECT_EQ(Between(text, "#"), shown) << text;

  Convert(outline, "cp850.htm", {"/XR=HT", "/XC=850"});
  // The page shows the soft hyphen as nothing where the line does not break.
  std::string onPage = shown;
  onPage.erase(onPage.find("\u00AD"), 2);
  std::string chromium = PageText("cp850.htm");
  chromium.erase(chromium.find("\u00AD"), 2);
  EXPECT_NE(chromium.find("#" + onPage + "#"), std::string::npos) << chromium;
  EXPECT_NE(chromium.find(" underlined "), std::string::npos) << chromium;
  std::string pandoc = PandocText("cp850.htm");
  EXPECT_NE(pandoc.find(onPage.substr(0, 60)), std::string::npos) << pandoc;

  // 4.2 writes the characters of code page 437 (é, Ñ, ÿ) and no others (ø).
  run = Convert(OutlineFile({".HEAD 1  Short", "     #\x82\xA5\x98\x9B#"}), "cp850.wp4",
                {"/XR=42", "/XC=850"});
  EXPECT_EQ(Count(run.output, kMissing + "4.2"), 1u) << run.output;
  EXPECT_EQ(Between(ReadWithLibwpd(wpd2text, dir_, "cp850.wp4"), "#"), "ëÑÿ?");
}

// UTF-8 text of many scripts, with the markers, in every format.
TEST_F(CodePageReaders, Utf8TextInEveryFormat) {
  std::string wpd2text, wp2latex;
  ASSERT_TRUE(ReaderInstalled(kWpd2TextTool, wpd2text));
  ASSERT_TRUE(ReaderInstalled(kWp2LatexTool, wp2latex));
  const std::string words =
      "Café don’t “quoted” — dash – range… 5 € ÆØÅ æøå ß Ωμέγα Привет שלום かな";
  const std::string outline = OutlineFile({".HEAD 1  Unicode", "     #" + words + " ☃ 😀#",
                                           "     \xF4under\xF5 \x9D"
                                           "bold\x9C \xE3 4@** Note: naïve ’\\"});

  RunResult run = Convert(outline, "u8.wp", {"/XR=50", "/XC=U8"});
  EXPECT_EQ(Count(run.output, kMissing + "5.0"), 2u) << run.output;
  EXPECT_NE(run.output.find("The character U+1F600 in line 2"), std::string::npos) << run.output;
  const std::string text = ReadWithLibwpd(wpd2text, dir_, "u8.wp");
  EXPECT_EQ(Between(text, "#"), words + " ? ?") << text;
  EXPECT_NE(text.find("under bold ¶ 4"), std::string::npos) << text;
  EXPECT_NE(text.find("Note: naïve ’"), std::string::npos) << text;
  RunResult tex = RunCommand({wp2latex, "-S", dir_.At("u8.wp"), dir_.At("u8.tex")}, dir_.path());
  EXPECT_EQ(tex.exitCode, 0) << tex.output;
  const std::string latex = dir_.Read("u8.tex");
  for (const char* shown : {"Caf\\'{e}", "\\uline{under}", "\\footnote{", "\\P"}) {
    EXPECT_NE(latex.find(shown), std::string::npos) << shown << "\n" << latex;
  }

  Convert(outline, "u8.htm", {"/XR=HT", "/XC=U8"});
  const std::string chromium = PageText("u8.htm");
  EXPECT_NE(chromium.find("#" + words + " ? ?#"), std::string::npos) << chromium;
  EXPECT_NE(chromium.find("naïve ’"), std::string::npos) << chromium;
  const std::string pandoc = PandocText("u8.htm");
  EXPECT_NE(pandoc.find(words), std::string::npos) << pandoc;

  // 4.2 has the characters of code page 437 alone.
  run =
      Convert(OutlineFile({".HEAD 1  Short", "     #Café ß Ω ’#"}), "u8.wp4", {"/XR=42", "/XC=U8"});
  EXPECT_EQ(Count(run.output, kMissing + "4.2"), 1u) << run.output;
  EXPECT_EQ(Between(ReadWithLibwpd(wpd2text, dir_, "u8.wp4"), "#"), "Cafë ß Ω ?");
}

// Given no code page, UTF-8 text is read as code page 437, and the run says
// so once at its end; a code page given, or bytes that UTF-8 refuses, say
// nothing.
TEST_F(CodePageReaders, Utf8TextWithoutACodePageIsNoticed) {
  const std::string notice =
      "The structured file looks like UTF-8 text; give /XC=U8 to read it so.";
  const std::string utf8 = OutlineFile({".HEAD 1  Café", "     don’t", "     naïve"});
  struct Case {
    const char* name;
    std::string outline;
    std::vector<std::string> more;
    std::size_t notices;
  };
  const Case cases[] = {
      {"UTF-8, no code page", utf8, {"/XR=50"}, 1},
      {"UTF-8, code page 437 given", utf8, {"/XR=50", "/XC=437"}, 0},
      {"UTF-8 and a marker",
       OutlineFile({".HEAD 1  Café",
                    "     \xF4"
                    "under\xF5"}),
       {"/XR=42"},
       0},
      {"code page 437", OutlineFile({".HEAD 1  Caf\x82"}), {"/XR=50"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult run = Convert(c.outline, "out.wp", c.more);
    EXPECT_EQ(Count(run.output, notice), c.notices) << run.output;
    if (c.notices != 0) {
      EXPECT_NE(run.output.find(notice + "\nDONE"), std::string::npos) << run.output;
    }
  }
}

}  // namespace
}  // namespace talvo::e2e

#include "settings/config_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "in_process.h"
#include "settings/command_line_options.h"
#include "settings/conversion_settings.h"
#include "settings/settings_test_util.h"

namespace talvo {
namespace {

using testing::Change;
using testing::Describe;
using testing::Expected;
using testing::FakePlatform;
using testing::kVersionNotice;
using testing::RunUntilEnd;
using testing::RunUntilStop;
using testing::StartConversion;

constexpr const char* kConfig = "C:\\WORK\\TALVO.CNF";

// Parses the options, if any, then reads the configuration file; the exit
// code, or -1.
int Read(FakePlatform& fake, const std::string& content, const std::vector<std::string>& options,
         ConversionSettings& s) {
  StartConversion(fake, options);
  fake.AddFile(kConfig, content);
  return RunUntilStop([&s] {
    if (Stop stop = ParseCommandLineOptions(s)) return stop;
    return ReadConfigurationFile(s);
  });
}

struct GoodCase {
  std::string content;
  Change change;
  std::string screen = "";
  std::vector<std::string> options = {};
};

TEST(ConfigurationFile, AcceptedLinesStoreTheirValue) {
  const std::vector<GoodCase> cases = {
      {"IH=Y\r\nST 1\r\n",
       [](auto& s) {
         s.HeadingsIndented = s.HeadingsIndentedAnswered = true;
         s.TextSpacing[Context::MainText] = 1, s.TextSpacingAnswered = true;
       }},
      // Yes/no rows: either case, only position 4 counts, no leaves false.
      {"ih=y\r\n", [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      {"IH=yes\r\n", [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      {"iH=n\r\n", [](auto& s) { s.HeadingsIndentedAnswered = true; }},
      {"IT=Y\r\n",
       [](auto& s) { s.TextIndented[Context::MainText] = s.TextIndentedAnswered = true; }},
      {"it:N\r\n", [](auto& s) { s.TextIndentedAnswered = true; }},
      {"XP=y\r\n",
       [](auto& s) { s.ProtectHeadings[Context::MainText] = s.ProtectHeadingsAnswered = true; }},
      {"-p-N\r\n", [](auto& s) { s.ProtectHeadingsAnswered = true; }},
      {"XI=Y\r\n", [](auto& s) { s.TitleFirst = s.TitleFirstAnswered = true; }},
      {"Xi=n\r\n", [](auto& s) { s.TitleDenied = s.TitleFirstAnswered = true; }},
      {"CN=Y\r\n", [](auto& s) { s.CenterTitle = s.CenterTitleAnswered = true; }},
      {"cn=n\r\n", [](auto& s) { s.CenterTitleAnswered = true; }},
      // Spacing rows.
      {"SH=2\r\n", [](auto& s) { s.HeadingSpacing = 2, s.HeadingSpacingAnswered = true; }},
      {"sh=1\r\n", [](auto& s) { s.HeadingSpacing = 1, s.HeadingSpacingAnswered = true; }},
      {"ST=2\r\n",
       [](auto& s) { s.TextSpacing[Context::MainText] = 2, s.TextSpacingAnswered = true; }},
      // Paragraph-number style, either case.
      {"PN=f\r\n", [](auto& s) { s.NumberStyle = 1, s.NumberStyleAnswered = true; }},
      {"pn=A\r\n", [](auto& s) { s.NumberStyle = 0, s.NumberStyleAnswered = true; }},
      // Flag characters keep their case and set no answered flag.
      {"X1=\\244\r\n", [](auto& s) { s.UnderlineOnChar = 0xF4; }},
      {"X1=\\ 244  \r\n", [](auto& s) { s.UnderlineOnChar = 0xF4; }},
      {"X1=\\-12\r\n", [](auto& s) { s.UnderlineOnChar = 0xF4; }},
      {"X1=\\$e0\r\n", [](auto& s) { s.UnderlineOnChar = 0xE0; }},
      {"X1=a\r\n", [](auto& s) { s.UnderlineOnChar = 'a'; }},
      {"X2=b and more\r\n", [](auto& s) { s.UnderlineOffChar = 'b'; }},
      // Version: the whole value, trailing blanks removed; no answered flag.
      {"XR=50\r\n", [](auto& s) { s.Format = OutputFormat::Wp50; }},
      {"XR= 50  \r\n", [](auto& s) { s.Format = OutputFormat::Wp50; }},
      {"XR=42\r\n", [](auto& s) { s.Format = OutputFormat::Wp42; }},
      {"XR=5\r\nIH=Y\r\n", [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; },
       kVersionNotice},
      {"XR=5O\r\n", [](auto&) {}, kVersionNotice},
      {"XR=500\r\n", [](auto&) {}, kVersionNotice},
      {"XR=50\r\nXR\r\n", [](auto&) {}, kVersionNotice},  // an empty number counts as 0
      // The page: HT, HTM or HTML in either case, as the whole value.
      {"XR=HT\r\n", [](auto& s) { s.Format = OutputFormat::Page; }},
      {"XR=html  \r\n", [](auto& s) { s.Format = OutputFormat::Page; }},
      {"XR=HTX\r\n", [](auto&) {}, kVersionNotice},
      {"XR=HTML5\r\n", [](auto&) {}, kVersionNotice},
      // The language; the first good line wins.
      {"XL=fr  \r\n", [](auto& s) { s.Language.Assign(AsBytes("fr")), s.LanguageAnswered = true; }},
      {"XL=pt-BR\r\nXL=en\r\n",
       [](auto& s) { s.Language.Assign(AsBytes("pt-BR")), s.LanguageAnswered = true; }},
      // The code of plain text; the first good line wins.
      {"XT=437 \r\nXT=U8\r\n", [](auto& s) { s.TextInCp437 = s.TextCodeAnswered = true; }},
      {"XT=u8\r\n", [](auto& s) { s.TextCodeAnswered = true; }},
      {"XR=od\r\n", [](auto& s) { s.Format = OutputFormat::Odt; }},
      {"XR=ODT\r\n", [](auto& s) { s.Format = OutputFormat::Odt; }},
      {"XR=DX\r\n", [](auto& s) { s.Format = OutputFormat::Docx; }},
      {"XR=Docx\r\n", [](auto& s) { s.Format = OutputFormat::Docx; }},
      {"XR=DOC\r\n", [](auto&) {}, kVersionNotice},
      // The outliners' formats: OP or OPML, MD, TX or TXT.
      {"XR=opml\r\n", [](auto& s) { s.Format = OutputFormat::Opml; }},
      {"XR=MD\r\n", [](auto& s) { s.Format = OutputFormat::Markdown; }},
      {"XR=TX\r\n", [](auto& s) { s.Format = OutputFormat::Text; }},
      {"XR=MARKDOWN\r\n", [](auto&) {}, kVersionNotice},
      // The first line wins for flagged items: later ones are skipped, even bad ones.
      {"IT=N\r\nIT=Y\r\n", [](auto& s) { s.TextIndentedAnswered = true; }},
      {"IH=Y\r\nIH=N\r\n", [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      {"IH=Y\r\nIH=Q\r\nIH\r\n",
       [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      // The input's code page, in either case, trailing blanks dropped.
      {"XC=850\r\n", [](auto& s) { s.CodePage = kCodePage850, s.CodePageAnswered = true; }},
      {"XC=u8  \r\nXC=437\r\n",
       [](auto& s) { s.CodePage = kCodePageUtf8, s.CodePageAnswered = true; }},
      {"XC=1252\r\n",
       [](auto& s) { s.CodePage = kCodePageUtf8, s.CodePageAnswered = true; },
       "",
       {"/XC=U8"}},
      // The last line wins for R, 1 and 2.
      {"XR=50\r\nXR=42\r\n", [](auto& s) { s.Format = OutputFormat::Wp42; }},
      {"XR=42\r\nXR=50\r\n", [](auto& s) { s.Format = OutputFormat::Wp50; }},
      {"X2=a\r\nX2=b\r\n", [](auto& s) { s.UnderlineOffChar = 'b'; }},
      {"X1=a\r\nX1=\\98\r\n", [](auto& s) { s.UnderlineOnChar = 'b'; }},
      // Lines of an item that an option answered are skipped, whatever they hold.
      {"IH=Q\r\nST=1\r\n",
       [](auto& s) {
         s.HeadingsIndentedAnswered = true;
         s.TextSpacing[Context::MainText] = 1, s.TextSpacingAnswered = true;
       },
       "",
       {"/IH=N"}},
      {"X1=\\999\r\nX1=b\r\n",
       [](auto& s) { s.UnderlineOnChar = 'A', s.UnderlineOnAnswered = true; },
       "",
       {"/X1=a"}},
      {"XR=50\r\nXR=5\r\n",
       [](auto& s) { s.Format = OutputFormat::Wp42, s.FormatAnswered = true; },
       "",
       {"/XR=42"}},
      {"PN\r\nCN=\r\nXI\r\n",
       [](auto& s) {
         s.NumberStyle = 1, s.NumberStyleAnswered = true;
         s.CenterTitleAnswered = true;
         s.TitleDenied = s.TitleFirstAnswered = true;
       },
       "",
       {"/PN=F", "/CN=N", "/XI=N"}},
      // A line ends at CR LF, a lone CR or a lone LF, as any editor wrote it.
      {"XR=50\nIH=Y\n",
       [](auto& s) {
         s.Format = OutputFormat::Wp50;
         s.HeadingsIndented = s.HeadingsIndentedAnswered = true;
       }},
      {"XR=50\rIH=Y\r\nST=1\n\nXI=N",
       [](auto& s) {
         s.Format = OutputFormat::Wp50;
         s.HeadingsIndented = s.HeadingsIndentedAnswered = true;
         s.TextSpacing[Context::MainText] = 1, s.TextSpacingAnswered = true;
         s.TitleDenied = s.TitleFirstAnswered = true;
       }},
      // Empty lines change nothing; the last line needs no line end.
      {"", [](auto&) {}},
      {"\r\n\r\n\r\n", [](auto&) {}},
      {"\r\n\r\nIH=Y\r\n\r\nST=1",
       [](auto& s) {
         s.HeadingsIndented = s.HeadingsIndentedAnswered = true;
         s.TextSpacing[Context::MainText] = 1, s.TextSpacingAnswered = true;
       }},
      {"IH=Y\rST=1\r",
       [](auto& s) {
         s.HeadingsIndented = s.HeadingsIndentedAnswered = true;
         s.TextSpacing[Context::MainText] = 1, s.TextSpacingAnswered = true;
       }},
      // Ctrl-Z ends the file, at a line start or within a line.
      {"IH=Y\r\n\x1AST=1\r\nZZ=Y\r\n",
       [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      {"IH=Y\x1A\r\nST=1\r\n",
       [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      // Beyond the 258 characters of key and value the line is skipped.
      {"IH=Y" + std::string(400, 'x') + "\r\nST=1\r\n",
       [](auto& s) {
         s.HeadingsIndented = s.HeadingsIndentedAnswered = true;
         s.TextSpacing[Context::MainText] = 1, s.TextSpacingAnswered = true;
       }},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(testing::HexDump(c.content, 0, 32));
    FakePlatform fake;
    ConversionSettings s;
    EXPECT_EQ(Read(fake, c.content, c.options, s), -1);
    EXPECT_EQ(Describe(s), Expected(c.change));
    EXPECT_BYTES(fake.Screen(), c.screen);
    EXPECT_EQ(fake.OpenFileCount(), 0);
  }
}

struct BadCase {
  std::string content;
  std::string shown;  // the key part and the value part as the report shows them
};

TEST(ConfigurationFile, BadLineIsReportedAndEndsAtOnce) {
  const std::vector<BadCase> cases = {
      {"IH=Q\r\n", "IH=Q"},
      {"ZZ=Y\r\n", "ZZ=Y"},
      {"QH=Y\r\n", "QH=Y"},
      {"XT=Y\r\n", "XT=Y"},
      {"IN=Y\r\n", "IN=Y"},
      {"XF=MY.CNF\r\n", "XF=MY.CNF"},  // the file cannot name another
      {"SH=3\r\n", "SH=3"},
      {"st=x\r\n", "st=x"},
      {"IT=1\r\n", "IT=1"},
      {"PN=b\r\n", "PN=b"},
      {"CN=?\r\n", "CN=?"},
      {"XL=en_GB\r\n", "XL=en_GB"},
      {"XT=UTF8\r\n", "XT=UTF8"},
      {"X1=\\256\r\n", "X1=\\256"},
      {"X1=\\\r\n", "X1=\\"},
      {"X1=\\24A\r\n", "X1=\\24A"},
      // The trailing blanks of a bad number are gone from the report.
      {"X2=\\ 24A   \r\n", "X2=\\ 24A"},
      {"X2=\\   \r\n", "X2=\\"},
      {"XC=1252\r\n", "XC=1252"},
      {"XC=UTF-8\r\n", "XC=UTF-8"},
      {"XC=\r\n", "XC="},
      // Too short for a setting letter or a value.
      {"I\r\n", "I"},
      {"IH\r\n", "IH"},
      {"IH=\r\n", "IH="},
      {"X1\r\n", "X1"},
      {"PN=\r\n", "PN="},
      // Nothing of an earlier line is read for a short one.
      {"IH=Y\r\nIT\r\n", "IT"},
      {"IH=Y\r\nI\r\n", "I"},
      {"X1=a\r\nX2=\r\n", "X2="},
      // Earlier lines have been applied; the report shows the first bad line only.
      {"IH=Y\r\nZZ=1\r\nQQ=2\r\n", "ZZ=1"},
      // The value part holds at most 255 characters.
      {"ZZ=" + std::string(300, 'x') + "\r\n", "ZZ=" + std::string(255, 'x')},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(testing::HexDump(c.content, 0, 32));
    FakePlatform fake;
    ConversionSettings s;
    EXPECT_EQ(Read(fake, c.content, {}, s), 3);
    EXPECT_BYTES(fake.Screen(), "\aError in configuration file.  Bad line is:\n" + c.shown + "\n");
    EXPECT_EQ(fake.PauseCount(), 0);
    EXPECT_EQ(fake.OpenFileCount(), 0);
  }
}

TEST(ConfigurationFile, ReportShowsExactBytes) {
  FakePlatform fake;
  ConversionSettings s;
  EXPECT_EQ(Read(fake, "X1=\\ 24A  \r\n", {}, s), 3);
  EXPECT_BYTES(fake.Screen(),
               testing::Hex("07 45 72 72 6F 72 20 69 6E 20 63 6F 6E 66 69 67 75 72 61 74 69 6F 6E"
                            "20 66 69 6C 65 2E 20 20 42 61 64 20 6C 69 6E 65 20 69 73 3A 0A"
                            "58 31 3D 5C 20 32 34 41 0A"));
}

TEST(ConfigurationFile, FileIsFoundByItsNameOnly) {
  // Missing: nothing changes, nothing is said.
  {
    FakePlatform fake;
    StartConversion(fake);
    ConversionSettings s;
    EXPECT_EQ(RunUntilStop([&s] { return ReadConfigurationFile(s); }), -1);
    EXPECT_EQ(Describe(s), Expected([](auto&) {}));
    EXPECT_BYTES(fake.Screen(), "");
  }
  // The F option names the file; the built-in one is then not read.
  {
    FakePlatform fake;
    fake.AddFile("C:\\CFG\\MY.CNF", "IH=Y\r\n");
    ConversionSettings s;
    EXPECT_EQ(Read(fake, "ST=1\r\n", {"/XF=c:\\cfg\\my.cnf"}, s), -1);
    EXPECT_TRUE(s.HeadingsIndented);
    EXPECT_FALSE(s.TextSpacingAnswered);
  }
  // An F option without a name means no configuration file at all.
  {
    FakePlatform fake;
    ConversionSettings s;
    EXPECT_EQ(Read(fake, "IH=Y\r\n", {"/XF"}, s), -1);
    EXPECT_FALSE(s.HeadingsIndentedAnswered);
    EXPECT_TRUE(fake.FileLog().empty());
  }
}

// The bytes of a bad line are DOS text: from 80h up they are shown as the
// characters they mean (9Bh, the 8-bit CSI, is a cent sign), a control
// byte as a caret and a letter; nothing reaches the terminal as a control.
TEST(ConfigurationFile, BadLineShowsItsEightBitBytesAsTheirCharacters) {
  FakePlatform fake;
  ConversionSettings s;
  EXPECT_EQ(Read(fake, "IH=\x1b[2J\x9bQ\x81\xff\xe1\r\n", {}, s), 3);
  EXPECT_BYTES(fake.Screen(),
               "\aError in configuration file.  Bad line is:\n"
               "IH=^[[2J\xc2\xa2Q\xc3\xbc\xc2\xa0\xc3\x9f\n");
}

// The file must be one of settings: a regular file of at most 64 KiB. A
// device or a longer file (an endless one) is named and ends the run at
// once, as a bad line does, instead of being read for ever.
TEST(ConfigurationFile, DeviceOrOverlongFileIsNamedAndEndsAtOnce) {
  const std::string fill = "IH=Y\r\n";
  std::string exact;
  while (exact.size() + fill.size() <= 65536) exact += fill;
  exact += std::string(65536 - exact.size(), '\r');  // empty lines
  const struct {
    const char* why;
    std::string content;
    bool device;
    std::string screen;
  } cases[] = {
      {"a device", "IH=Y\r\n", true,
       "\aError in configuration file talvo.cnf: not a regular file.\n"},
      {"one byte past 64 KiB", exact + "\n", false,
       "\aError in configuration file talvo.cnf: longer than 65536 bytes.\n"},
      {"one line without an end", std::string(200000, 'x'), false,
       "\aError in configuration file talvo.cnf: longer than 65536 bytes.\n"},
      {"exactly 64 KiB", exact, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    FakePlatform fake;
    StartConversion(fake);
    fake.AddFile(kConfig, c.content).stream = c.device;
    ConversionSettings s;
    EXPECT_EQ(RunUntilStop([&s] { return ReadConfigurationFile(s); }), c.screen.empty() ? -1 : 3);
    EXPECT_BYTES(fake.Screen(), c.screen);
    EXPECT_EQ(fake.PauseCount(), 0);
    EXPECT_EQ(fake.OpenFileCount(), 0);
  }
}

TEST(ConfigurationFile, ReadErrorIsARunTimeError) {
  FakePlatform fake;
  StartConversion(fake);
  fake.AddFile(kConfig, "IH=Y\r\n").readError = platform::dos::kReadFault;
  ConversionSettings s;
  EXPECT_EQ(RunUntilStop([&s] { return ReadConfigurationFile(s); }), platform::dos::kReadFault);
  EXPECT_BYTES(fake.Screen(), "");
}

}  // namespace
}  // namespace talvo

#include "settings/command_line_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "in_process.h"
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

std::string Joined(const std::vector<std::string>& options) {
  std::string s;
  for (const std::string& o : options) s += "[" + o + "]";
  return s;
}

// Runs the options after the three leading parameters; the exit code, or -1.
int Parse(FakePlatform& fake, const std::vector<std::string>& options, ConversionSettings& s) {
  StartConversion(fake, options);
  return RunUntilStop([&s] { return ParseCommandLineOptions(s); });
}

struct GoodCase {
  std::vector<std::string> options;
  Change change;
  std::string screen = "";
};

TEST(CommandLineOptions, AcceptedOptionsStoreTheirValueAndFlag) {
  const std::vector<GoodCase> cases = {
      // Yes/no options; positions 1 and 4 are not examined, case does not matter.
      {{"/IH=Y"}, [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      {{"/ih=y"}, [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      {{"-IH:Y"}, [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      {{"xIHxYES"}, [](auto& s) { s.HeadingsIndented = s.HeadingsIndentedAnswered = true; }},
      {{"/IH=N"}, [](auto& s) { s.HeadingsIndentedAnswered = true; }},
      {{"/IT=Y"},
       [](auto& s) { s.TextIndented[Context::MainText] = s.TextIndentedAnswered = true; }},
      {{"/it=n"}, [](auto& s) { s.TextIndentedAnswered = true; }},
      {{"/XP=Y"},
       [](auto& s) { s.ProtectHeadings[Context::MainText] = s.ProtectHeadingsAnswered = true; }},
      {{"--p-n"}, [](auto& s) { s.ProtectHeadingsAnswered = true; }},
      {{"/CN=Y"}, [](auto& s) { s.CenterTitle = s.CenterTitleAnswered = true; }},
      {{"/cn=n"}, [](auto& s) { s.CenterTitleAnswered = true; }},
      {{"/XI=y"}, [](auto& s) { s.TitleFirst = s.TitleFirstAnswered = true; }},
      {{"/XI=N"}, [](auto& s) { s.TitleDenied = s.TitleFirstAnswered = true; }},
      // Spacing.
      {{"/SH=2"}, [](auto& s) { s.HeadingSpacing = 2, s.HeadingSpacingAnswered = true; }},
      {{"/sh=1"}, [](auto& s) { s.HeadingSpacing = 1, s.HeadingSpacingAnswered = true; }},
      {{"/ST=1"},
       [](auto& s) { s.TextSpacing[Context::MainText] = 1, s.TextSpacingAnswered = true; }},
      {{"/ST=2"},
       [](auto& s) { s.TextSpacing[Context::MainText] = 2, s.TextSpacingAnswered = true; }},
      // Paragraph-number style.
      {{"/PN=F"}, [](auto& s) { s.NumberStyle = 1, s.NumberStyleAnswered = true; }},
      {{"/pn=a"}, [](auto& s) { s.NumberStyle = 0, s.NumberStyleAnswered = true; }},
      // Flag characters: a letter is upper-cased with the parameter.
      {{"/X1=a"}, [](auto& s) { s.UnderlineOnChar = 'A', s.UnderlineOnAnswered = true; }},
      {{"/X1=\\97"}, [](auto& s) { s.UnderlineOnChar = 'a', s.UnderlineOnAnswered = true; }},
      {{"/x1=\\$e0"}, [](auto& s) { s.UnderlineOnChar = 0xE0, s.UnderlineOnAnswered = true; }},
      {{"/X1=\\-12"}, [](auto& s) { s.UnderlineOnChar = 0xF4, s.UnderlineOnAnswered = true; }},
      {{"/X1=\\255"}, [](auto& s) { s.UnderlineOnChar = 0xFF, s.UnderlineOnAnswered = true; }},
      {{"/X2=~"}, [](auto& s) { s.UnderlineOffChar = '~', s.UnderlineOffAnswered = true; }},
      {{"/X2=\\+94"}, [](auto& s) { s.UnderlineOffChar = '^', s.UnderlineOffAnswered = true; }},
      // Version: only positions 5 and 6 count.
      {{"/XR=50"}, [](auto& s) { s.Format = OutputFormat::Wp50, s.FormatAnswered = true; }},
      {{"/XR=500"}, [](auto& s) { s.Format = OutputFormat::Wp50, s.FormatAnswered = true; }},
      {{"/xr=42"}, [](auto& s) { s.Format = OutputFormat::Wp42, s.FormatAnswered = true; }},
      {{"/XR=5"}, [](auto& s) { s.FormatAnswered = true; }, kVersionNotice},
      {{"/XR=4.2"}, [](auto& s) { s.FormatAnswered = true; }, kVersionNotice},
      {{"/XR"}, [](auto& s) { s.FormatAnswered = true; }, kVersionNotice},
      // The page: HT at positions 5 and 6, so HTM and HTML too.
      {{"/XR=HT"}, [](auto& s) { s.Format = OutputFormat::Page, s.FormatAnswered = true; }},
      {{"/xr=html"}, [](auto& s) { s.Format = OutputFormat::Page, s.FormatAnswered = true; }},
      {{"/XR=H"}, [](auto& s) { s.FormatAnswered = true; }, kVersionNotice},
      // The word-processor formats: OD (so ODT too), and DX or DO (so DOCX).
      {{"/XR=OD"}, [](auto& s) { s.Format = OutputFormat::Odt, s.FormatAnswered = true; }},
      {{"/xr=odt"}, [](auto& s) { s.Format = OutputFormat::Odt, s.FormatAnswered = true; }},
      {{"/XR=DX"}, [](auto& s) { s.Format = OutputFormat::Docx, s.FormatAnswered = true; }},
      {{"/XR=docx"}, [](auto& s) { s.Format = OutputFormat::Docx, s.FormatAnswered = true; }},
      {{"/XR=O"}, [](auto& s) { s.FormatAnswered = true; }, kVersionNotice},
      {{"/XR=HT", "/XR=50"},
       [](auto& s) { s.Format = OutputFormat::Wp50, s.FormatAnswered = true; }},
      // The outliners' formats: OP, MD, TX, and what begins so.
      {{"/xr=opml"}, [](auto& s) { s.Format = OutputFormat::Opml, s.FormatAnswered = true; }},
      {{"/XR=MD"}, [](auto& s) { s.Format = OutputFormat::Markdown, s.FormatAnswered = true; }},
      {{"/XR=TXT"}, [](auto& s) { s.Format = OutputFormat::Text, s.FormatAnswered = true; }},
      {{"/XR=MA"}, [](auto& s) { s.FormatAnswered = true; }, kVersionNotice},
      // The configuration file's name: as typed (the host matches the spelling
      // first), no answered flag.
      {{"/XF=C:\\CFG\\MY.CNF"}, [](auto& s) { s.ConfigFileName.Assign("C:\\CFG\\MY.CNF"); }},
      {{"/xf=c:\\cfg\\My.cnf"}, [](auto& s) { s.ConfigFileName.Assign("c:\\cfg\\My.cnf"); }},
      {{"/XF="}, [](auto& s) { s.ConfigFileName.Clear(); }},
      {{"/XF"}, [](auto& s) { s.ConfigFileName.Clear(); }},
      // A later option for the same item overrides an earlier one.
      {{"/IH=Y", "/IH=N"}, [](auto& s) { s.HeadingsIndentedAnswered = true; }},
      {{"/XI=N", "/XI=Y"}, [](auto& s) { s.TitleFirst = s.TitleFirstAnswered = true; }},
      {{"/XR=50", "/XR=42"},
       [](auto& s) { s.Format = OutputFormat::Wp42, s.FormatAnswered = true; }},
      {{"/X1=a", "/X1=\\98"},
       [](auto& s) { s.UnderlineOnChar = 'b', s.UnderlineOnAnswered = true; }},
      {{"/XR=50", "/XR=5"}, [](auto& s) { s.FormatAnswered = true; }, kVersionNotice},
      // The language, a tag in the case typed.
      {{"/XL=de-CH"},
       [](auto& s) { s.Language.Assign(AsBytes("de-CH")), s.LanguageAnswered = true; }},
      {{"/xl=en"}, [](auto& s) { s.Language.Assign(AsBytes("en")), s.LanguageAnswered = true; }},
      {{"/XL=zh-Hant-TW"},
       [](auto& s) { s.Language.Assign(AsBytes("zh-Hant-TW")), s.LanguageAnswered = true; }},
      // The code of plain text.
      {{"/XT=437"}, [](auto& s) { s.TextInCp437 = s.TextCodeAnswered = true; }},
      {{"/xt=u8"}, [](auto& s) { s.TextCodeAnswered = true; }},
      {{"/XT=437", "/XT=U8"}, [](auto& s) { s.TextCodeAnswered = true; }},
      // The input's code page: 437, 850 or U8 from position 5 on, in either case.
      {{"/XC=850"}, [](auto& s) { s.CodePage = kCodePage850, s.CodePageAnswered = true; }},
      {{"-xc:u8"}, [](auto& s) { s.CodePage = kCodePageUtf8, s.CodePageAnswered = true; }},
      {{"/XC=U8", "/XC=437"}, [](auto& s) { s.CodePageAnswered = true; }},
      // Options for different items add up.
      {{"/IH=Y", "/ST=1", "-x1:|", "-x2:\\124"},
       [](auto& s) {
         s.HeadingsIndented = s.HeadingsIndentedAnswered = true;
         s.TextSpacing[Context::MainText] = 1, s.TextSpacingAnswered = true;
         s.UnderlineOnChar = '|', s.UnderlineOnAnswered = true;
         s.UnderlineOffChar = '|', s.UnderlineOffAnswered = true;
       }},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(Joined(c.options));
    FakePlatform fake;
    ConversionSettings s;
    EXPECT_EQ(Parse(fake, c.options, s), -1);
    EXPECT_EQ(Describe(s), Expected(c.change));
    EXPECT_BYTES(fake.Screen(), c.screen);
  }
}

struct BadCase {
  std::vector<std::string> options;
  std::string shown;  // the parameter as the report shows it
};

TEST(CommandLineOptions, BadParameterIsReportedAndStops) {
  const std::vector<BadCase> cases = {
      {{"/QH=Y"}, "/QH=Y"},  // variant other than I or S before H
      {{"/ZZ=Y"}, "/ZZ=Y"},  // no such option letter
      // Not a language tag: a part too short or too long, a digit first, a
      // character that could be markup.
      {{"/XL="}, "/XL="},
      {{"/XL=e"}, "/XL=E"},
      {{"/XL=en-"}, "/XL=EN-"},
      {{"/XL=en--gb"}, "/XL=EN--GB"},
      {{"/XL=9n"}, "/XL=9N"},
      {{"/XL=en-abcdefghi"}, "/XL=EN-ABCDEFGHI"},
      {{"/XL=en\"x"}, "/XL=EN\"X"},
      {{"/CT=Y"}, "/CT=Y"},
      {{"/IN=Y"}, "/IN=Y"},  // variant other than C or P before N
      {{"/ih=q"}, "/IH=Q"},  // shown upper-cased
      {{"/IT=1"}, "/IT=1"},
      {{"/XP=X"}, "/XP=X"},
      {{"/XI=T"}, "/XI=T"},
      {{"/CN=?"}, "/CN=?"},
      {{"/SH=3"}, "/SH=3"},
      {{"/ST=0"}, "/ST=0"},
      {{"/PN=X"}, "/PN=X"},
      {{"/X1=\\300"}, "/X1=\\300"},
      {{"/X1=\\256"}, "/X1=\\256"},
      {{"/X1=\\"}, "/X1=\\"},
      {{"/x2=\\24a"}, "/X2=\\24A"},
      {{"/X2=\\$1g"}, "/X2=\\$1G"},
      {{"/XC=1252"}, "/XC=1252"},
      {{"/XC=U"}, "/XC=U"},
      {{"/XC=U8X"}, "/XC=U8X"},
      {{"/XC="}, "/XC="},
      {{"/XC"}, "/XC"},
      // Too short to hold an option letter, or the value at position 5.
      {{""}, ""},
      {{"/I"}, "/I"},
      {{"/IH"}, "/IH"},
      {{"/IH="}, "/IH="},
      {{"/ST="}, "/ST="},
      {{"/XP"}, "/XP"},
      {{"/X1="}, "/X1="},
      {{"/PN="}, "/PN="},
      {{"/XT=850"}, "/XT=850"},
      // Nothing of an earlier parameter is read for a short one.
      {{"/IH=Y", "/IH"}, "/IH"},
      {{"/X1=\\97", "/X1="}, "/X1="},
      // The stop comes at the first bad parameter.
      {{"/IH=Y", "/ZZ=1", "/QQ=2"}, "/ZZ=1"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(Joined(c.options));
    FakePlatform fake;
    ConversionSettings s;
    EXPECT_EQ(Parse(fake, c.options, s), 3);
    EXPECT_BYTES(fake.Screen(),
                 "\aError in command line. Bad parameter is " + c.shown + "\n\a\a\a\n");
    EXPECT_EQ(fake.PausedMilliseconds(), 5000);
  }
}

TEST(CommandLineOptions, LongConfigurationFileNameIsKeptWholeOrRefused) {
  // A name of 255 characters fits; one more would name another file.
  std::string name(255, 'a');
  FakePlatform fake;
  ConversionSettings s;
  EXPECT_EQ(Parse(fake, {"/XF=" + name}, s), -1);
  EXPECT_EQ(s.ConfigFileName.view(), name);

  FakePlatform longer;
  ConversionSettings refused;
  EXPECT_EQ(Parse(longer, {"/XF=" + name + "b"}, refused), 3);
  EXPECT_BYTES(longer.Screen(), "\aError in command line. Bad parameter is /XF=" +
                                    std::string(255, 'A') + "B\n\a\a\a\n");
}

}  // namespace
}  // namespace talvo

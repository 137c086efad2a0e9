#include "settings/questions.h"

#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "textutil/ascii.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

// Every question starts on an empty dialogue window; the banner stays.
void ClearWindow() {
  platform::Get().ClearWindow();
}

// The end of the console input at a question: the prompt's line ended, then
// how the answer can be given without one.
bool NoAnswer(std::string_view option, std::string_view values) {
  ConEndLine();
  ConBell();
  ConWrite("No answer: give /");
  ConWrite(option);
  ConWrite("=");
  ConWrite(values.substr(0, 1));
  ConWrite(" or /");
  ConWrite(option);
  ConWrite("=");
  ConWrite(values.substr(1, 1));
  ConWriteLine(".");
  return false;
}

// Sets yes from the answer; false, after the line naming the option, when
// the console input ends.
bool AskYesNo(std::string_view option, bool& yes) {
  unsigned char answer = ' ';
  if (!AnswerYesNo(answer)) return NoAnswer(option, "YN");
  yes = CharPos(answer, AsBytes(YesChars)) != 0;
  return true;
}

}  // namespace

bool AnswerYesNo(unsigned char& answer) {
  answer = ' ';
  for (;;) {
    ConWrite(" Answer Y,N : ");
    if (!platform::Get().ReadAnswer(answer)) return false;
    ConWriteShown(Bytes(&answer, 1));
    ConEndLine();
    unsigned char up = UpperAscii(answer);
    if (up == 'Y' || up == 'N') return true;
  }
}

bool AskTitleFirst(ConversionSettings& s) {
  ClearWindow();
  ConWriteLine("Does your outline begin with a \"title\" rather");
  ConWriteLine("than an outline heading?");
  bool yes = false;
  if (!AskYesNo("XI", yes)) return false;
  if (yes) {
    s.TitleFirst = true;
  } else {
    s.TitleDenied = true;
  }
  return true;
}

bool AskCenterTitle(ConversionSettings& s) {
  ClearWindow();
  ConWriteLine("Center title up to first blank line?");
  bool yes = false;
  if (!AskYesNo("CN", yes)) return false;
  if (yes) s.CenterTitle = true;
  return true;
}

bool AskHeadingsIndented(ConversionSettings& s) {
  ClearWindow();
  ConEndLine();
  ConWriteLine("Do you want your outline headings indented?");
  bool yes = false;
  if (!AskYesNo("IH", yes)) return false;
  if (yes) s.HeadingsIndented = true;
  return true;
}

bool AskTextIndented(ConversionSettings& s) {
  ClearWindow();
  ConEndLine();
  ConWriteLine("Do you want text indented to level of indented headings?");
  bool yes = false;
  if (!AskYesNo("IT", yes)) return false;
  if (yes) s.TextIndented[Context::MainText] = true;
  return true;
}

bool AskSpacing(Bytes label, std::int16_t& spacing, std::string_view option) {
  CountedString<10> shown(label);
  ClearWindow();
  ConEndLine();
  ConWrite("Do you want your ");
  ConWrite(shown);
  ConWriteLine(" single or double spaced?");
  ConWriteLine("choose 1 for single, 2 for double.");
  for (;;) {
    ConWrite("Enter number of choice:");
    unsigned char key = 0;
    if (!platform::Get().ReadAnswer(key)) return NoAnswer(option, "12");
    if (key == 0) {
      // A key without a character: its code follows and is no answer,
      // even where it equals S, D, 1 or 2 (Del gives S, F10 gives D).
      platform::Get().ReadKey();
    } else {
      ConWriteShown(Bytes(&key, 1));
    }
    ConEndLine();
    key = UpperAscii(key);
    if (key == 'S' || key == '1') {
      spacing = 1;
      return true;
    }
    if (key == 'D' || key == '2') {
      spacing = 2;
      return true;
    }
  }
}

bool NoQuestionOpen(const ConversionSettings& s) {
  // A setting whose question depends on another's answer is listed while
  // that answer is not known either, so that one more run is enough.
  const struct {
    bool open;
    const char* line;
  } settings[] = {
      {!s.TitleFirstAnswered, "/XI=Y or /XI=N   the outline begins with a title"},
      {!s.CenterTitleAnswered && (s.TitleFirst || !s.TitleFirstAnswered),
       "/CN=Y or /CN=N   centre the title (when there is one)"},
      {!s.HeadingsIndentedAnswered, "/IH=Y or /IH=N   indent the headings"},
      {!s.TextIndentedAnswered && (s.HeadingsIndented || !s.HeadingsIndentedAnswered),
       "/IT=Y or /IT=N   indent the text (when the headings are)"},
      {!s.TextSpacingAnswered, "/ST=1 or /ST=2   text spacing"},
      {!s.HeadingSpacingAnswered && s.TextSpacing[Context::MainText] == 2,
       "/SH=1 or /SH=2   heading spacing (when the text is double-spaced)"},
  };
  bool any = false;
  for (const auto& setting : settings) {
    if (!setting.open) continue;
    if (!any) {
      ConBellLine("No question can be asked in this run. Give these settings as options");
      ConWriteLine("or in the configuration file:");
    }
    any = true;
    ConWrite("  ");
    ConWriteLine(setting.line);
  }
  return !any;
}

}  // namespace talvo

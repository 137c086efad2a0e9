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

bool AskYesNo() {
  unsigned char answer = ' ';
  AnswerYesNo(answer);
  return CharPos(answer, AsBytes(YesChars)) != 0;
}

}  // namespace

void AnswerYesNo(unsigned char& answer) {
  answer = ' ';
  for (;;) {
    ConWrite(" Answer Y,N : ");
    answer = platform::Get().ReadKey();
    ConWriteShown(Bytes(&answer, 1));
    ConEndLine();
    unsigned char up = UpperAscii(answer);
    if (up == 'Y' || up == 'N') return;
  }
}

void AskTitleFirst(ConversionSettings& s) {
  ClearWindow();
  ConWriteLine("Does your outline begin with a \"title\" rather");
  ConWriteLine("than an outline heading?");
  if (AskYesNo()) {
    s.TitleFirst = true;
  } else {
    s.TitleDenied = true;
  }
}

void AskCenterTitle(ConversionSettings& s) {
  ClearWindow();
  ConWriteLine("Center title up to first blank line?");
  if (AskYesNo()) s.CenterTitle = true;
}

void AskHeadingsIndented(ConversionSettings& s) {
  ClearWindow();
  ConEndLine();
  ConWriteLine("Do you want your outline headings indented?");
  if (AskYesNo()) s.HeadingsIndented = true;
}

void AskTextIndented(ConversionSettings& s) {
  ClearWindow();
  ConEndLine();
  ConWriteLine("Do you want text indented to level of indented headings?");
  if (AskYesNo()) s.TextIndented[MainText] = true;
}

void AskSpacing(Bytes label, std::int16_t& spacing) {
  CountedString<10> shown(label);
  ClearWindow();
  ConEndLine();
  ConWrite("Do you want your ");
  ConWrite(shown);
  ConWriteLine(" single or double spaced?");
  ConWriteLine("choose 1 for single, 2 for double.");
  for (;;) {
    ConWrite("Enter number of choice:");
    unsigned char key = platform::Get().ReadKey();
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
      return;
    }
    if (key == 'D' || key == '2') {
      spacing = 2;
      return;
    }
  }
}

}  // namespace talvo

#include "settings/questions.h"

#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "shell/dialogs.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

// Every question starts on an empty dialogue window; the banner stays.
void ClearWindow() {
  platform::Get().ClearWindow();
}

bool AskYesNo() {
  AnswerYesNo(gQuestions.AnswerChar);
  return CharPos(gQuestions.AnswerChar, AsBytes(YesChars)) != 0;
}

}  // namespace

void AskTitleFirst() {
  ClearWindow();
  ConWriteLine("Does your outline begin with a \"title\" rather");
  ConWriteLine("than an outline heading?");
  if (AskYesNo()) {
    gSettings.TitleFirst = true;
  } else {
    gSettings.TitleDenied = true;
  }
}

void AskCenterTitle() {
  ClearWindow();
  ConWriteLine("Center title up to first blank line?");
  if (AskYesNo()) gSettings.CenterTitle = true;
}

void AskHeadingsIndented() {
  ClearWindow();
  ConEndLine();
  ConWriteLine("Do you want your outline headings indented?");
  if (AskYesNo()) gSettings.HeadingsIndented = true;
}

void AskTextIndented() {
  ClearWindow();
  ConEndLine();
  ConWriteLine("Do you want text indented to level of indented headings?");
  if (AskYesNo()) gSettings.TextIndented[MainText] = true;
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
    if (key >= 'a' && key <= 'z') key = static_cast<unsigned char>(key - 0x20);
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

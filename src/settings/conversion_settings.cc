#include "settings/conversion_settings.h"

#include "platform/console.h"
#include "settings/command_line_options.h"
#include "settings/config_file.h"
#include "settings/questions.h"
#include "shell/stops.h"

namespace talvo {

void SettleConversionSettings() {
  ConversionSettings& s = gSettings;

  // Parameters 1 to 3 are the run mode and the two file names.
  if (platform::Get().ParamCount() > 3) ParseCommandLineOptions();
  ReadConfigurationFile();

  if (!s.TitleFirstAnswered) AskTitleFirst();
  if (s.TitleFirst && !s.CenterTitleAnswered) AskCenterTitle();
  if (!s.HeadingsIndentedAnswered) AskHeadingsIndented();
  if (!s.TextIndentedAnswered && s.HeadingsIndented) AskTextIndented();
  if (!s.TextSpacingAnswered) AskSpacing(AsBytes("TEXT"), s.TextSpacing[MainText]);
  // The bell in the label sounds as the heading question is written.
  if (s.TextSpacing[MainText] == 2 && !s.HeadingSpacingAnswered) {
    AskSpacing(AsBytes("\aHEADINGS"), s.HeadingSpacing);
  }

  if (!s.NumberStyleAnswered) s.NumberStyle = s.HeadingsIndented ? 0 : 1;

  if (s.UnderlineOnChar == s.UnderlineOffChar) {
    ConWriteLine("Turn on and turn off underlining flags must be different");
    FatalStop();
  }
}

}  // namespace talvo

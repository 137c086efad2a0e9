#include "settings/conversion_settings.h"

#include "platform/console.h"
#include "settings/command_line_options.h"
#include "settings/config_file.h"
#include "settings/questions.h"
#include "shell/stops.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

// Whether text ends in suffix, letters compared without regard to case.
bool EndsWithUpper(Bytes text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  Bytes tail = text.subspan(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    unsigned char c = tail[i];
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 0x20);
    if (c != static_cast<unsigned char>(suffix[i])) return false;
  }
  return true;
}

bool IsPageValue(Bytes value) {
  return value.size() >= 2 && value.size() <= 4 && EndsWithUpper(value.first(2), "HT") &&
         (value.size() == 2 || EndsWithUpper(value, value.size() == 3 ? "HTM" : "HTML"));
}

}  // namespace

void SetWpVersion(Bytes value) {
  ConversionSettings& s = gSettings;
  if (IsPageValue(value)) {
    s.WpVersion = kHtmlPage;
    return;
  }
  std::int32_t number = 0;
  if (!ParseInteger(value, number)) number = 0;
  if (number == 50) {
    s.WpVersion = kWp50;
  } else {
    if (number != 42) ConWriteLine("Unknown WP Version chosen; assuming 4.2");
    s.WpVersion = kWp42;
  }
}

bool NamesHtmlPage(Bytes outputName) {
  // A final dot with nothing after it names the same file.
  if (!outputName.empty() && outputName.back() == '.')
    outputName = outputName.first(outputName.size() - 1);
  return EndsWithUpper(outputName, ".HTM") || EndsWithUpper(outputName, ".HTML");
}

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
  if (NamesHtmlPage(gRun.OutputFileName)) s.WpVersion = kHtmlPage;

  if (s.UnderlineOnChar == s.UnderlineOffChar) {
    ConWriteLine("Turn on and turn off underlining flags must be different");
    FatalStop();
  }
}

}  // namespace talvo

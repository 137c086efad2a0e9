#include "settings/conversion_settings.h"

#include "platform/console.h"
#include "settings/command_line_options.h"
#include "settings/config_file.h"
#include "settings/questions.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

// Whether text ends in suffix, letters compared without regard to case.
bool EndsWithUpper(Bytes text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  Bytes tail = text.subspan(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (UpperAscii(tail[i]) != static_cast<unsigned char>(suffix[i])) return false;
  }
  return true;
}

bool IsPageValue(Bytes value) {
  return value.size() >= 2 && value.size() <= 4 && EndsWithUpper(value.first(2), "HT") &&
         (value.size() == 2 || EndsWithUpper(value, value.size() == 3 ? "HTM" : "HTML"));
}

}  // namespace

void SetWpVersion(Bytes value, ConversionSettings& s) {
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

bool SetCodePage(Bytes value, ConversionSettings& s) {
  struct Name {
    std::string_view value;
    std::uint8_t codePage;
  };
  for (const Name& n :
       {Name{"437", kCodePage437}, Name{"850", kCodePage850}, Name{"U8", kCodePageUtf8}}) {
    if (value.size() == n.value.size() && EndsWithUpper(value, n.value)) {
      s.CodePage = n.codePage;
      return true;
    }
  }
  return false;
}

bool NamesHtmlPage(Bytes outputName) {
  // A final dot with nothing after it names the same file.
  if (!outputName.empty() && outputName.back() == '.')
    outputName = outputName.first(outputName.size() - 1);
  return EndsWithUpper(outputName, ".HTM") || EndsWithUpper(outputName, ".HTML");
}

Stop SettleConversionSettings(ConversionSettings& s, const RunState& run) {
  // Parameters 1 to 3 are the run mode and the two file names.
  if (platform::Get().ParamCount() > 3) {
    if (Stop stop = ParseCommandLineOptions(s)) return stop;
  }
  if (Stop stop = ReadConfigurationFile(s)) return stop;

  if (!s.TitleFirstAnswered) AskTitleFirst(s);
  if (s.TitleFirst && !s.CenterTitleAnswered) AskCenterTitle(s);
  if (!s.HeadingsIndentedAnswered) AskHeadingsIndented(s);
  if (!s.TextIndentedAnswered && s.HeadingsIndented) AskTextIndented(s);
  if (!s.TextSpacingAnswered) AskSpacing(AsBytes("TEXT"), s.TextSpacing[MainText]);
  // The bell in the label sounds as the heading question is written.
  if (s.TextSpacing[MainText] == 2 && !s.HeadingSpacingAnswered) {
    AskSpacing(AsBytes("\aHEADINGS"), s.HeadingSpacing);
  }

  if (!s.NumberStyleAnswered) s.NumberStyle = s.HeadingsIndented ? 0 : 1;
  if (NamesHtmlPage(run.OutputFileName)) s.WpVersion = kHtmlPage;

  if (s.UnderlineOnChar == s.UnderlineOffChar) {
    ConWriteLine("Turn on and turn off underlining flags must be different");
    return Stop::Fatal();
  }
  return Stop::None();
}

}  // namespace talvo

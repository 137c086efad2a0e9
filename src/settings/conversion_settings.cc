#include "settings/conversion_settings.h"

#include "platform/console.h"
#include "settings/command_line_options.h"
#include "settings/config_file.h"
#include "settings/questions.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"

namespace talvo {

void SetOutputFormat(Bytes value, ConversionSettings& s) {
  if (std::optional<OutputFormat> named = FormatOfValue(value)) {
    s.Format = *named;
    return;
  }
  std::int32_t number = 0;
  if (!ParseInteger(value, number)) number = 0;
  if (number == 50) {
    s.Format = OutputFormat::Wp50;
  } else {
    if (number != 42) ConWriteLine("Unknown WP Version chosen; assuming 4.2");
    s.Format = OutputFormat::Wp42;
  }
}

bool SetLanguage(Bytes value, ConversionSettings& s) {
  if (value.empty() || value.size() > s.Language.capacity()) return false;
  std::size_t part = 0;  // characters of the part so far
  bool first = true;
  for (unsigned char c : value) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (c == '-') {
      if (part == 0 || (first && part < 2)) return false;
      first = false;
      part = 0;
    } else if ((letter || (digit && !first)) && part < 8) {
      ++part;
    } else {
      return false;
    }
  }
  if (part == 0 || (first && part < 2)) return false;
  s.Language.Assign(value);
  return true;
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
  if (std::optional<OutputFormat> named = FormatOfName(run.OutputFileName)) s.Format = *named;

  if (s.UnderlineOnChar == s.UnderlineOffChar) {
    ConWriteLine("Turn on and turn off underlining flags must be different");
    return Stop::Fatal();
  }
  return Stop::None();
}

}  // namespace talvo

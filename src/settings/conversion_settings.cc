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

bool SetTextCode(Bytes value, ConversionSettings& s) {
  const bool cp437 = value.size() == 3 && value[0] == '4' && value[1] == '3' && value[2] == '7';
  const bool utf8 = value.size() == 2 && (value[0] == 'U' || value[0] == 'u') && value[1] == '8';
  if (!cp437 && !utf8) return false;
  s.TextInCp437 = cp437;
  return true;
}

bool SetCodePage(Bytes value, ConversionSettings& s) {
  struct Name {
    std::string_view value;
    std::uint8_t codePage;
  };
  for (const Name& n :
       {Name{"437", kCodePage437}, Name{"850", kCodePage850}, Name{"U8", kCodePageUtf8}}) {
    if (value.size() != n.value.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
      same = same && UpperAscii(value[i]) == static_cast<unsigned char>(n.value[i]);
    }
    if (same) {
      s.CodePage = n.codePage;
      return true;
    }
  }
  return false;
}

Stop SettleConversionSettings(ConversionSettings& s, const RunState& run) {
  if (Stop stop = SettleWithoutQuestions(s, run)) return stop;

  if (!run.ConsoleAnswers) {
    if (!NoQuestionOpen(s)) return Stop::Fatal();
  } else {
    // The end of the console input at a question ends the run as the break
    // key does.
    const Stop noAnswer = Stop::AtOnce(255);
    if (!s.TitleFirstAnswered && !AskTitleFirst(s)) return noAnswer;
    if (s.TitleFirst && !s.CenterTitleAnswered && !AskCenterTitle(s)) return noAnswer;
    if (!s.HeadingsIndentedAnswered && !AskHeadingsIndented(s)) return noAnswer;
    if (!s.TextIndentedAnswered && s.HeadingsIndented && !AskTextIndented(s)) return noAnswer;
    if (!s.TextSpacingAnswered &&
        !AskSpacing(AsBytes("TEXT"), s.TextSpacing[Context::MainText], "ST")) {
      return noAnswer;
    }
    // The bell in the label sounds as the heading question is written.
    if (s.TextSpacing[Context::MainText] == 2 && !s.HeadingSpacingAnswered &&
        !AskSpacing(AsBytes("\aHEADINGS"), s.HeadingSpacing, "SH")) {
      return noAnswer;
    }
  }

  if (!s.NumberStyleAnswered) s.NumberStyle = s.HeadingsIndented ? 0 : 1;
  // A name's extension that asks for the page (or any format but WordPerfect)
  // says what the file must hold; one that asks for a WordPerfect version
  // counts only where no option or configuration line chose the format.
  if (std::optional<OutputFormat> named = FormatOfName(run.OutputFileName)) {
    if (!IsWordPerfect(*named) || (!s.FormatAnswered && !s.FormatFromConfigFile)) {
      s.Format = *named;
    }
  }

  if (s.UnderlineOnChar == s.UnderlineOffChar) {
    ConWriteLine("Turn on and turn off underlining flags must be different");
    return Stop::Fatal();
  }
  return Stop::None();
}

Stop SettleWithoutQuestions(ConversionSettings& s, const RunState& run) {
  if (platform::Get().ParamCount() >= run.FirstOptionIndex) {
    if (Stop stop = ParseCommandLineOptions(s, run.FirstOptionIndex)) return stop;
  }
  return ReadConfigurationFile(s);
}

}  // namespace talvo

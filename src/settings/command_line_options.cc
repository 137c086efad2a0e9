#include "settings/command_line_options.h"

#include <cstddef>
#include <cstdint>

#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "shell/stops.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

// The option is examined in place, upper-cased a character at a time, so
// that no copy can cut it and nothing of an earlier parameter is seen.
unsigned char Upper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c;
}

[[noreturn]] void BadParameter(Bytes param) {
  ConBell();
  ConWrite("Error in command line. Bad parameter is ");
  Str255 piece;
  for (std::size_t at = 0; at < param.size(); at += piece.capacity()) {
    piece.Assign(param.subspan(at));
    UpperCaseAscii(piece);
    ConWriteShown(piece);
  }
  ConEndLine();
  FatalStop();
}

// The value character at position 5; a shorter parameter has none.
unsigned char ValueChar(Bytes param) {
  if (param.size() < 5) BadParameter(param);
  return Upper(param[4]);
}

bool YesNoValue(Bytes param) {
  unsigned char c = ValueChar(param);
  if (c != 'Y' && c != 'N') BadParameter(param);
  return c == 'Y';
}

std::int16_t SpacingValue(Bytes param) {
  unsigned char c = ValueChar(param);
  if (c != '1' && c != '2') BadParameter(param);
  return static_cast<std::int16_t>(c - '0');
}

// The character itself, or "\" and a number from position 6 up to 255.
unsigned char FlagCharValue(Bytes param) {
  unsigned char c = ValueChar(param);
  if (c != '\\') return c;
  std::int32_t number = 0;
  if (!ParseInteger(param.subspan(5), number) || number > 255) BadParameter(param);
  return static_cast<unsigned char>(number & 0xFF);
}

bool IsConfigFileOption(Bytes param) {
  return param.size() >= 3 && Upper(param[2]) == 'F';
}

// The name from position 5 on, in the case typed: the host matches it as
// spelt first.
Bytes ConfigFileNameIn(Bytes param) {
  return param.subspan(param.size() < 4 ? param.size() : 4);
}

void SetConfigFileName(Bytes param) {
  Bytes name = ConfigFileNameIn(param);
  // A cut name would name another file.
  if (name.size() > gSettings.ConfigFileName.capacity()) BadParameter(param);
  gSettings.ConfigFileName.Assign(name);
}

// Positions 5 and 6, as many as there are; what does not convert counts as 0.
void SetWpVersionOption(Bytes param) {
  std::size_t from = param.size() < 4 ? param.size() : 4;
  std::size_t count = param.size() - from < 2 ? param.size() - from : 2;
  gSettings.WpVersionAnswered = true;
  SetWpVersion(param.subspan(from, count));
}

void ParseOption(Bytes param) {
  if (param.size() < 3) BadParameter(param);
  ConversionSettings& s = gSettings;
  unsigned char variant = Upper(param[1]);
  switch (Upper(param[2])) {
    case 'H':
      if (variant == 'I') {
        s.HeadingsIndentedAnswered = true;
        s.HeadingsIndented = YesNoValue(param);
      } else if (variant == 'S') {
        s.HeadingSpacingAnswered = true;
        s.HeadingSpacing = SpacingValue(param);
      } else {
        BadParameter(param);
      }
      break;
    case 'T':
      if (variant == 'I') {
        s.TextIndentedAnswered = true;
        s.TextIndented[MainText] = YesNoValue(param);
      } else if (variant == 'S') {
        s.TextSpacingAnswered = true;
        s.TextSpacing[MainText] = SpacingValue(param);
      } else {
        BadParameter(param);
      }
      break;
    case 'P':
      s.ProtectHeadingsAnswered = true;
      s.ProtectHeadings[MainText] = YesNoValue(param);
      break;
    case '1':
      s.UnderlineOnAnswered = true;
      s.UnderlineOnChar = FlagCharValue(param);
      break;
    case '2':
      s.UnderlineOffAnswered = true;
      s.UnderlineOffChar = FlagCharValue(param);
      break;
    case 'I': {
      s.TitleFirstAnswered = true;
      // Both fields follow the latest option, so a later one fully overrides.
      bool yes = YesNoValue(param);
      s.TitleFirst = yes;
      s.TitleDenied = !yes;
      break;
    }
    case 'F':
      SetConfigFileName(param);
      break;
    case 'N':
      if (variant == 'C') {
        s.CenterTitleAnswered = true;
        s.CenterTitle = YesNoValue(param);
      } else if (variant == 'P') {
        s.NumberStyleAnswered = true;
        unsigned char c = ValueChar(param);
        if (c != 'A' && c != 'F') BadParameter(param);
        s.NumberStyle = c == 'A' ? 0 : 1;
      } else {
        BadParameter(param);
      }
      break;
    case 'R':
      SetWpVersionOption(param);
      break;
    default:
      BadParameter(param);
  }
}

}  // namespace

void ParseCommandLineOptions() {
  platform::Platform& p = platform::Get();
  for (int i = 4; i <= p.ParamCount(); ++i) ParseOption(p.Param(i));
}

FileName ConfigFileNameOfOptions() {
  FileName name = ConversionSettings{}.ConfigFileName;
  platform::Platform& p = platform::Get();
  for (int i = 4; i <= p.ParamCount(); ++i) {
    Bytes param = p.Param(i);
    if (IsConfigFileOption(param) && ConfigFileNameIn(param).size() <= name.capacity()) {
      name.Assign(ConfigFileNameIn(param));
    }
  }
  return name;
}

}  // namespace talvo

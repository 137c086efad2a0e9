#include "settings/command_line_options.h"

#include <cstddef>
#include <cstdint>

#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "settings/option_table.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

// Writes the report of a bad parameter; the caller stops.
void ReportBadParameter(Bytes param) {
  ConBell();
  ConWrite("Error in command line. Bad parameter is ");
  Str255 piece;
  for (std::size_t at = 0; at < param.size(); at += piece.capacity()) {
    piece.Assign(param.subspan(at));
    UpperCaseAscii(piece);
    ConWriteShown(piece);
  }
  ConEndLine();
}

// The value character at position 5; a shorter parameter has none.
bool ValueChar(Bytes param, unsigned char& c) {
  if (param.size() < 5) return false;
  c = UpperAscii(param[4]);
  return true;
}

bool YesNoValue(Bytes param, bool& yes) {
  unsigned char c = 0;
  if (!ValueChar(param, c) || (c != 'Y' && c != 'N')) return false;
  yes = c == 'Y';
  return true;
}

bool SpacingValue(Bytes param, std::int16_t& spacing) {
  unsigned char c = 0;
  if (!ValueChar(param, c) || (c != '1' && c != '2')) return false;
  spacing = static_cast<std::int16_t>(c - '0');
  return true;
}

// The character itself, or "\" and a number from position 6 up to 255.
bool FlagCharValue(Bytes param, unsigned char& flag) {
  unsigned char c = 0;
  if (!ValueChar(param, c)) return false;
  if (c != '\\') {
    flag = c;
    return true;
  }
  std::int32_t number = 0;
  if (!ParseInteger(param.subspan(5), number) || number > 255) return false;
  flag = static_cast<unsigned char>(number & 0xFF);
  return true;
}

bool IsConfigFileOption(Bytes param) {
  if (param.size() < 3) return false;
  const Option* option = FindOption(param[1], param[2]);
  return option != nullptr && option->Kind == OptionKind::kConfigFile;
}

// The name from position 5 on, in the case typed: the host matches it as
// spelt first.
Bytes ConfigFileNameIn(Bytes param) {
  return param.subspan(param.size() < 4 ? param.size() : 4);
}

bool SetConfigFileName(Bytes param, ConversionSettings& s) {
  Bytes name = ConfigFileNameIn(param);
  // A cut name would name another file.
  if (name.size() > s.ConfigFileName.capacity()) return false;
  s.ConfigFileName.Assign(name);
  return true;
}

// Positions 5 and 6, as many as there are; what does not convert counts as 0.
void SetFormatOption(Bytes param, ConversionSettings& s) {
  std::size_t from = param.size() < 4 ? param.size() : 4;
  std::size_t count = param.size() - from < 2 ? param.size() - from : 2;
  s.FormatAnswered = true;
  SetOutputFormat(param.subspan(from, count), s);
}

// Stores one option and its answered flag; false for a bad one.
bool ParseOption(Bytes param, ConversionSettings& s) {
  if (param.size() < 3) return false;
  const Option* option = FindOption(param[1], param[2]);
  if (option == nullptr) return false;
  if (option->Answered != nullptr) s.*(option->Answered) = true;
  switch (option->Kind) {
    case OptionKind::kYesNo: {
      bool yes = false;
      if (!YesNoValue(param, yes)) return false;
      // Both fields follow the latest option, so a later one fully overrides.
      option->Yes(s) = yes;
      if (option->No != nullptr) option->No(s) = !yes;
      return true;
    }
    case OptionKind::kSpacing:
      return SpacingValue(param, option->Spacing(s));
    case OptionKind::kFlagChar:
      return FlagCharValue(param, option->Flag(s));
    case OptionKind::kNumberStyle: {
      unsigned char c = 0;
      if (!ValueChar(param, c) || (c != 'A' && c != 'F')) return false;
      s.NumberStyle = c == 'A' ? 0 : 1;
      return true;
    }
    case OptionKind::kFormat:
      SetFormatOption(param, s);
      return true;
    case OptionKind::kLanguage:
      return SetLanguage(param.subspan(param.size() < 4 ? param.size() : 4), s);
    case OptionKind::kTextCode:
      return SetTextCode(param.subspan(param.size() < 4 ? param.size() : 4), s);
    case OptionKind::kConfigFile:
      return SetConfigFileName(param, s);
  }
  return false;
}

}  // namespace

Stop ParseCommandLineOptions(ConversionSettings& s, int firstOption) {
  platform::Platform& p = platform::Get();
  for (int i = firstOption; i <= p.ParamCount(); ++i) {
    if (!ParseOption(p.Param(i), s)) {
      ReportBadParameter(p.Param(i));
      return Stop::Fatal();
    }
  }
  return Stop::None();
}

FileName ConfigFileNameOfOptions(int firstOption) {
  FileName name = ConversionSettings{}.ConfigFileName;
  platform::Platform& p = platform::Get();
  for (int i = firstOption; i <= p.ParamCount(); ++i) {
    Bytes param = p.Param(i);
    if (IsConfigFileOption(param) && ConfigFileNameIn(param).size() <= name.capacity()) {
      name.Assign(ConfigFileNameIn(param));
    }
  }
  return name;
}

}  // namespace talvo

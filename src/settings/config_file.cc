#include "settings/config_file.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/text_file.h"
#include "settings/conversion_settings.h"
#include "settings/option_table.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

using KeyPart = CountedString<3>;

bool IsIn(unsigned char c, std::string_view chars) {
  return CharPos(c, AsBytes(chars)) != 0;
}

// Each Set routine returns false for a bad value. An answered item is
// skipped before its value is looked at.

bool SetYesNo(const Str255& value, bool& answered, bool& onYes, bool* onNo) {
  if (answered) return true;
  if (value.empty() || !IsIn(value.At(1), YesNoChars)) return false;
  if (IsIn(value.At(1), YesChars)) {
    onYes = true;
  } else if (onNo != nullptr) {
    *onNo = true;
  }
  answered = true;
  return true;
}

bool SetSpacing(const Str255& value, bool& answered, std::int16_t& spacing) {
  if (answered) return true;
  if (value.empty() || (value.At(1) != '1' && value.At(1) != '2')) return false;
  spacing = static_cast<std::int16_t>(value.At(1) - '0');
  answered = true;
  return true;
}

bool SetNumberStyle(const Str255& value, ConversionSettings& s) {
  if (s.NumberStyleAnswered) return true;
  unsigned char c = value.empty() ? 0 : UpperAscii(value.At(1));
  if (c != 'A' && c != 'F') return false;
  s.NumberStyle = c == 'A' ? 0 : 1;
  s.NumberStyleAnswered = true;
  return true;
}

// Sets no answered flag: among several lines the last one wins. The value
// loses its trailing blanks, and the bad-line report shows it so.
bool SetFlagChar(Str255& value, bool answered, unsigned char& flag) {
  if (answered) return true;
  if (value.empty()) return false;
  if (value.At(1) != '\\') {
    flag = value.At(1);
    return true;
  }
  StripTrailingChar(value, ' ');
  std::int32_t number = 0;
  if (!ParseInteger(value.bytes().subspan(1), number) || number > 255) return false;
  flag = static_cast<unsigned char>(number & 0xFF);
  return true;
}

void SetFormatFromLine(Str255& value, ConversionSettings& s) {
  if (s.FormatAnswered) return;
  StripTrailingChar(value, ' ');
  SetOutputFormat(value, s);
  s.FormatFromConfigFile = true;
}

// Returns false for a bad line. A line too short to hold a setting letter
// or a value is bad, except for R, whose missing number counts as 0.
bool ApplyLine(const KeyPart& key, Str255& value, ConversionSettings& s) {
  if (key.size() < 2) return false;
  const Option* option = FindOption(key.At(1), key.At(2));
  if (option == nullptr) return false;
  switch (option->Kind) {
    case OptionKind::kYesNo:
      return SetYesNo(value, s.*(option->Answered), option->Yes(s),
                      option->No != nullptr ? &option->No(s) : nullptr);
    case OptionKind::kSpacing:
      return SetSpacing(value, s.*(option->Answered), option->Spacing(s));
    case OptionKind::kNumberStyle:
      return SetNumberStyle(value, s);
    case OptionKind::kFlagChar:
      return SetFlagChar(value, s.*(option->Answered), option->Flag(s));
    case OptionKind::kFormat:
      SetFormatFromLine(value, s);
      return true;
    case OptionKind::kLanguage:
      if (s.LanguageAnswered) return true;
      StripTrailingChar(value, ' ');
      s.LanguageAnswered = SetLanguage(value, s);
      return s.LanguageAnswered;
    case OptionKind::kTextCode:
      if (s.TextCodeAnswered) return true;
      StripTrailingChar(value, ' ');
      s.TextCodeAnswered = SetTextCode(value, s);
      return s.TextCodeAnswered;
    case OptionKind::kConfigFile:  // a file does not name another
      return false;
  }
  return false;
}

// Two lines, then the end at once: no pause, no fatal stop.
Stop BadLine(platform::TextFile& file, const KeyPart& key, const Str255& value) {
  file.Close();
  ConBell();
  ConWriteLine("Error in configuration file.  Bad line is:");
  ConWriteDosText(key);
  ConWriteDosText(value);
  ConEndLine();
  return Stop::AtOnce();
}

// A configuration file that is not a regular file (a device, a pipe) or is
// longer than its lines can make: named, and the end at once, as a bad line.
Stop BadFile(platform::TextFile& file, Bytes name, std::string_view why) {
  file.Close();
  ConBell();
  ConWrite("Error in configuration file ");
  ConWriteHostText(name);
  ConWriteLine(why);
  return Stop::AtOnce();
}

// Longer than any file of settings: each setting is a line, and there are
// few of them.
constexpr std::size_t kMostConfigBytes = 64 * 1024;

}  // namespace

Stop ReadConfigurationFile(ConversionSettings& s) {
  // An empty name (an F option without one) means no configuration file.
  if (s.ConfigFileName.empty()) return Stop::None();
  platform::TextFile file;
  if (file.Open(s.ConfigFileName) != 0) return Stop::None();
  if (!platform::Get().IsRegularFile(file.Handle())) {
    return BadFile(file, s.ConfigFileName.bytes(), ": not a regular file.");
  }
  file.SetReadLimit(kMostConfigBytes);
  // Written by any editor: a line ends at CR LF, a lone CR or a lone LF.
  file.SetLineEnds(platform::LineEnds::kAny);
  KeyPart key;
  Str255 value;
  while (!file.AtEnd()) {
    key.SetLength(file.ReadChars(key.data(), key.capacity()));
    value.SetLength(file.ReadChars(value.data(), value.capacity()));
    file.SkipLine();
    if (file.PastLimit()) break;
    if (key.empty()) continue;
    if (!ApplyLine(key, value, s)) return BadLine(file, key, value);
  }
  if (file.PastLimit())
    return BadFile(file, s.ConfigFileName.bytes(), ": longer than 65536 bytes.");
  int err = file.Close();
  if (err != 0) platform::Get().RunTimeError(err);
  return Stop::None();
}

}  // namespace talvo

// The settings that a command-line option and a configuration-file line can
// give, in one table: the two letters that name each (the first one, the
// variant, matters only where two settings share the second), what kind of
// value it takes and which fields of the record it sets. The command line
// and the configuration file read their values each in their own way.
#pragma once

#include <cstdint>

#include "settings/conversion_settings.h"

namespace talvo {

enum class OptionKind : std::uint8_t {
  kYesNo,        // Y or N
  kSpacing,      // 1 or 2
  kFlagChar,     // the character itself, or "\" and its number
  kNumberStyle,  // A or F
  kFormat,       // 42, 50 or the page
  kLanguage,     // a language tag
  kTextCode,     // 437 or U8
  kConfigFile,   // the command line only: the configuration file's name
};

struct Option {
  unsigned char Variant;  // 0: any
  unsigned char Letter;
  OptionKind Kind;
  bool ConversionSettings::*Answered;  // none for the configuration file's name
  // kYesNo: the field a Y sets, and the field a N sets where there is one.
  bool& (*Yes)(ConversionSettings&) = nullptr;
  bool& (*No)(ConversionSettings&) = nullptr;
  std::int16_t& (*Spacing)(ConversionSettings&) = nullptr;
  unsigned char& (*Flag)(ConversionSettings&) = nullptr;
};

// The option that the two letters name, in either case; none when they name
// none.
const Option* FindOption(unsigned char variant, unsigned char letter);

}  // namespace talvo

// Test help for the settings: the whole record as text, one field a line,
// so that a test compares every field at once and a stray change shows;
// and a fresh start on the command line of a conversion.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "in_process.h"
#include "settings/conversion_settings.h"

namespace talvo::testing {

// What a test case expects of the record: its changes to the defaults.
using Change = std::function<void(ConversionSettings&)>;

// Shown for a version number the program does not know.
constexpr const char* kVersionNotice = "Unknown WP Version chosen; assuming 4.2\n";

// Installs fake from fresh state, its command line that of a conversion
// (mode 1, IN, OUT) with the options after it.
inline void StartConversion(FakePlatform& fake, const std::vector<std::string>& options = {}) {
  std::vector<std::string> params = {"1", "IN", "OUT"};
  params.insert(params.end(), options.begin(), options.end());
  fake.SetParams(params);
  StartFresh(fake);
}

inline std::string Describe(const ConversionSettings& s) {
  std::ostringstream o;
  auto hex = [&](unsigned char c) {
    static const char* digits = "0123456789ABCDEF";
    o << digits[c >> 4] << digits[c & 15];
  };
  o << "Format " << int(s.Format) << "\n"
    << "HeadingsIndented " << s.HeadingsIndented << "\n"
    << "TextIndented " << s.TextIndented[Context::MainText] << s.TextIndented[Context::Footnote]
    << "\n"
    << "TextSpacing " << s.TextSpacing[Context::MainText] << "," << s.TextSpacing[Context::Footnote]
    << "\n"
    << "HeadingSpacing " << s.HeadingSpacing << "\n"
    << "TitleFirst " << s.TitleFirst << " TitleDenied " << s.TitleDenied << "\n"
    << "CenterTitle " << s.CenterTitle << "\n"
    << "ProtectHeadings " << s.ProtectHeadings[Context::MainText]
    << s.ProtectHeadings[Context::Footnote] << "\n"
    << "NumberStyle " << int(s.NumberStyle) << "\n"
    << "UnderlineOnChar ";
  hex(s.UnderlineOnChar);
  o << "\nUnderlineOffChar ";
  hex(s.UnderlineOffChar);
  o << "\nConfigFileName '" << s.ConfigFileName.view() << "'\n"
    << "Language '" << s.Language.view() << "'\n"
    << "TextInCp437 " << s.TextInCp437 << "\n"
    << "CodePage " << int(s.CodePage) << "\n"
    << "Answered IH" << s.HeadingsIndentedAnswered << " IT" << s.TextIndentedAnswered << " ST"
    << s.TextSpacingAnswered << " SH" << s.HeadingSpacingAnswered << " I" << s.TitleFirstAnswered
    << " 1" << s.UnderlineOnAnswered << " 2" << s.UnderlineOffAnswered << " CN"
    << s.CenterTitleAnswered << " P" << s.ProtectHeadingsAnswered << " PN" << s.NumberStyleAnswered
    << " R" << s.FormatAnswered << " XL" << s.LanguageAnswered << " XT" << s.TextCodeAnswered
    << " XC" << s.CodePageAnswered << "\n";
  return o.str();
}

// The record as the defaults with the changes a test case expects.
template <typename Change>
std::string Expected(Change change) {
  ConversionSettings s;
  change(s);
  return Describe(s);
}

}  // namespace talvo::testing

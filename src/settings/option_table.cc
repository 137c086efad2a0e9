#include "settings/option_table.h"

#include "textutil/ascii.h"

namespace talvo {

namespace {

using S = ConversionSettings;

const Option kOptions[] = {
    {'I', 'H', OptionKind::kYesNo, &S::HeadingsIndentedAnswered,
     [](S& s) -> bool& { return s.HeadingsIndented; }},
    {'S', 'H', OptionKind::kSpacing, &S::HeadingSpacingAnswered, nullptr, nullptr,
     [](S& s) -> std::int16_t& { return s.HeadingSpacing; }},
    {'I', 'T', OptionKind::kYesNo, &S::TextIndentedAnswered,
     [](S& s) -> bool& { return s.TextIndented[Context::MainText]; }},
    {'S', 'T', OptionKind::kSpacing, &S::TextSpacingAnswered, nullptr, nullptr,
     [](S& s) -> std::int16_t& { return s.TextSpacing[Context::MainText]; }},
    {0, 'P', OptionKind::kYesNo, &S::ProtectHeadingsAnswered,
     [](S& s) -> bool& { return s.ProtectHeadings[Context::MainText]; }},
    {0, 'I', OptionKind::kYesNo, &S::TitleFirstAnswered, [](S& s) -> bool& { return s.TitleFirst; },
     [](S& s) -> bool& { return s.TitleDenied; }},
    {'C', 'N', OptionKind::kYesNo, &S::CenterTitleAnswered,
     [](S& s) -> bool& { return s.CenterTitle; }},
    {'P', 'N', OptionKind::kNumberStyle, &S::NumberStyleAnswered},
    {0, '1', OptionKind::kFlagChar, &S::UnderlineOnAnswered, nullptr, nullptr, nullptr,
     [](S& s) -> unsigned char& { return s.UnderlineOnChar; }},
    {0, '2', OptionKind::kFlagChar, &S::UnderlineOffAnswered, nullptr, nullptr, nullptr,
     [](S& s) -> unsigned char& { return s.UnderlineOffChar; }},
    {0, 'R', OptionKind::kFormat, &S::FormatAnswered},
    {'X', 'L', OptionKind::kLanguage, &S::LanguageAnswered},
    {'X', 'T', OptionKind::kTextCode, &S::TextCodeAnswered},
    {'X', 'C', OptionKind::kCodePage, &S::CodePageAnswered},
    {0, 'F', OptionKind::kConfigFile, nullptr},
};

}  // namespace

const Option* FindOption(unsigned char variant, unsigned char letter) {
  variant = UpperAscii(variant);
  letter = UpperAscii(letter);
  for (const Option& o : kOptions) {
    if (o.Letter == letter && (o.Variant == 0 || o.Variant == variant)) return &o;
  }
  return nullptr;
}

}  // namespace talvo

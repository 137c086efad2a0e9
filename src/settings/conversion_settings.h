// The conversion settings: one record with its built-in defaults, the
// answered flags that record which items a source has given, the values
// derived from them, and the context that selects the per-context fields. SettleConversionSettings
// fixes them from their three sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/output_format.h"
#include "settings/run_state.h"
#include "textutil/stop.h"

namespace talvo {

// Where the text being converted stands: in the body of the outline or
// inside a footnote.
enum class Context : std::uint8_t { MainText, Footnote };

// One value for each context.
template <typename T>
struct PerContext {
  T Values[2];
  constexpr T& operator[](Context c) { return Values[static_cast<std::size_t>(c)]; }
  constexpr const T& operator[](Context c) const { return Values[static_cast<std::size_t>(c)]; }
};

struct ConversionSettings {
  // User settings.
  OutputFormat Format = OutputFormat::Wp42;
  bool HeadingsIndented = false;
  // The footnote's values stay fixed.
  PerContext<bool> TextIndented = {{false, false}};
  PerContext<std::int16_t> TextSpacing = {{2, 1}};
  std::int16_t HeadingSpacing = 1;
  bool TitleFirst = false;
  bool TitleDenied = false;
  bool CenterTitle = false;
  PerContext<bool> ProtectHeadings = {{false, false}};
  std::uint8_t NumberStyle = 0;  // 0 = A, 1 = F; derived unless answered
  unsigned char UnderlineOnChar = 0xF4;
  unsigned char UnderlineOffChar = 0xF5;
  FileName ConfigFileName{std::string_view("talvo.cnf")};
  // The language of the text, a tag such as en or de-CH, for the formats
  // that name it; none when empty.
  CountedString<35> Language;
  // Plain text in code page 437 instead of UTF-8.
  bool TextInCp437 = false;
  // The structured file's characters: code page 437 or 850, or UTF-8.
  std::uint8_t CodePage = 0;

  // Answered flags.
  bool HeadingsIndentedAnswered = false;
  bool TextIndentedAnswered = false;
  bool TextSpacingAnswered = false;
  bool HeadingSpacingAnswered = false;
  bool TitleFirstAnswered = false;
  bool UnderlineOnAnswered = false;
  bool UnderlineOffAnswered = false;
  bool CenterTitleAnswered = false;
  bool ProtectHeadingsAnswered = false;
  bool NumberStyleAnswered = false;
  bool FormatAnswered = false;
  bool LanguageAnswered = false;
  bool TextCodeAnswered = false;
  bool CodePageAnswered = false;
  // A configuration line chose the format (such lines set no answered
  // flag); with an option it keeps the output name's extension from
  // choosing a WordPerfect version.
  bool FormatFromConfigFile = false;
};

// The value of a version setting: 42, 50, or a format's name in the format
// table (HT, HTM or HTML for the page, OD or ODT for OpenDocument text, DX,
// DO or DOCX for Office Open XML); any other value gives the notice and
// 4.2.
void SetOutputFormat(Bytes value, ConversionSettings& s);

// A language tag: two to eight letters, then any number of parts of one to
// eight letters or digits, each after a hyphen. False, and nothing set, for
// any other value.
bool SetLanguage(Bytes value, ConversionSettings& s);

// The code of plain text: 437 (code page 437) or U8 (UTF-8), in either case.
// False, and nothing set, for any other value.
bool SetTextCode(Bytes value, ConversionSettings& s);
inline constexpr std::uint8_t kCodePage437 = 0;
inline constexpr std::uint8_t kCodePage850 = 1;
inline constexpr std::uint8_t kCodePageUtf8 = 2;

// The value of a code-page setting: 437, 850 or U8 (UTF-8), in either
// case; false, with nothing set, for any other.
bool SetCodePage(Bytes value, ConversionSettings& s);

inline constexpr std::string_view YesNoChars = "NYny";
inline constexpr std::string_view YesChars = "Yy";

// Options, configuration file, questions (the output name may ask for the
// page), the derived NumberStyle and the check that the two underline
// characters differ; a fault is reported and handed back as a stop. Where
// run's console cannot answer, an open question is such a fault; the end of
// the console input at a question ends the run with 255.
Stop SettleConversionSettings(ConversionSettings& s, const RunState& run);
// The first two sources alone: the options and the configuration file.
Stop SettleWithoutQuestions(ConversionSettings& s, const RunState& run);

}  // namespace talvo

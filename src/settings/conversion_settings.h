// The conversion settings: one record with its built-in defaults, the
// answered flags that record which items a source has given, the values
// derived from them, and the context index that selects the per-context
// fields. SettleConversionSettings fixes them from their three sources.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/run_state.h"
#include "textutil/stop.h"

namespace talvo {

enum Context : std::uint8_t { MainText = 0, Footnote = 1 };

struct ConversionSettings {
  // User settings.
  std::uint8_t WpVersion = 1;  // 1 = WordPerfect 4.2, 2 = 5.0, 3 = the HTML page
  bool HeadingsIndented = false;
  bool TextIndented[2] = {false, false};  // the Footnote elements stay fixed
  std::int16_t TextSpacing[2] = {2, 1};
  std::int16_t HeadingSpacing = 1;
  bool TitleFirst = false;
  bool TitleDenied = false;
  bool CenterTitle = false;
  bool ProtectHeadings[2] = {false, false};
  std::uint8_t NumberStyle = 0;  // 0 = A, 1 = F; derived unless answered
  unsigned char UnderlineOnChar = 0xF4;
  unsigned char UnderlineOffChar = 0xF5;
  FileName ConfigFileName{std::string_view("talvo.cnf")};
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
  bool WpVersionAnswered = false;
  bool CodePageAnswered = false;

  // Derived during the conversion.
  // The page is rendered from the 5.0 code stream, so it writes 5.0 too.
  bool WritingWp50 = false;
  bool WritingHtml = false;
  bool KeepLevelNumbers = false;

  // MainText in the body of the outline, Footnote inside a footnote.
  std::uint8_t CurrentContext = MainText;
};

inline constexpr std::uint8_t kWp42 = 1;
inline constexpr std::uint8_t kWp50 = 2;
inline constexpr std::uint8_t kHtmlPage = 3;

inline constexpr std::uint8_t kCodePage437 = 0;
inline constexpr std::uint8_t kCodePage850 = 1;
inline constexpr std::uint8_t kCodePageUtf8 = 2;

// The highest heading level accepted, by WpVersion.
inline constexpr int MaxOutlineLevel(std::uint8_t wpVersion) {
  return wpVersion == kWp42 ? 6 : 8;
}

// The value of a version setting: 42, 50, or HT, HTM or HTML in either case
// for the page; any other value gives the notice and 4.2.
void SetWpVersion(Bytes value, ConversionSettings& s);
// The value of a code-page setting: 437, 850 or U8 (UTF-8), in either
// case; false, with nothing set, for any other.
bool SetCodePage(Bytes value, ConversionSettings& s);
// An output name ending in .HTM or .HTML, in either case, asks for the page.
bool NamesHtmlPage(Bytes outputName);

inline constexpr std::string_view YesNoChars = "NYny";
inline constexpr std::string_view YesChars = "Yy";

// Options, configuration file, questions (the output name may ask for the
// page), the derived NumberStyle and the
// check that the two underline characters differ; a fault is reported and
// handed back as a stop.
Stop SettleConversionSettings(ConversionSettings& s, const RunState& run);

}  // namespace talvo

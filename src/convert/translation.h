// In-line translation: the markers of a line (hyphens, underline, bold,
// half-line shifts, special signs, tabs, hard spaces) become WordPerfect
// codes, in place in CurrentLine.
#pragma once

#include <cstdint>

#include "convert/line.h"

namespace talvo {

struct TranslationState {
  bool UnderlineOpen[2] = {false, false};  // per context
  std::uint8_t ScriptState = 0;            // 0 base line, 1 subscript open, 2 superscript open
  std::uint8_t LineLimit = 255;            // the longest a replacement may make a line
};

inline TranslationState gTranslation;

// Translates gDriver.CurrentLine in place, keeping its end code last.
void TranslateLine();
void TranslateDashes(LineText& line);
void TranslateScripts(LineText& line);
void BalanceUnderlines(LineText& line);

}  // namespace talvo

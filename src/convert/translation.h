// In-line translation: the markers of a line (hyphens, underline, bold,
// half-line shifts, special signs, tabs, hard spaces) and its 8-bit
// characters become WordPerfect codes, in place in CurrentLine, whatever
// the line's length.
#pragma once

#include <cstdint>

#include "convert/line.h"

namespace talvo {

struct TranslationState {
  bool UnderlineOpen[2] = {false, false};  // per context
  std::uint8_t ScriptState = 0;            // 0 base line, 1 subscript open, 2 superscript open
};

inline TranslationState gTranslation;

// Translates gDriver.CurrentLine in place, keeping its end code last.
void TranslateLine();
void EightBitToIbmCharacters(LineText& line, std::size_t from);
void TranslateDashes(LineText& line);
void TranslateScripts(LineText& line);
void BalanceUnderlines(LineText& line);
void IbmToWp50Characters(LineText& line);

}  // namespace talvo

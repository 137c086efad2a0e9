// In-line translation: the markers of a line (hyphens, underline, bold,
// half-line shifts, special signs, tabs, hard spaces) and its characters
// beyond ASCII (bytes of code page 437 or 850, or UTF-8) become WordPerfect
// codes, whatever the line's length; a character that the version has none
// for is told of and written as a question mark. One pass over the line,
// driven by a table of the bytes that act: runs of plain text are copied as
// they are.
#pragma once

#include <cstdint>

#include "convert/line.h"
#include "convert/translation_table.h"
#include "settings/conversion_settings.h"
#include "wpout/output_buffer.h"
#include "wpout/role_codes.h"

namespace talvo {

// The characters of the structured file that the version has no character
// for: each is told of once, with the line it stood in.
struct CharacterNotices {
  // The line being translated, counted from 1; the driver sets it.
  std::int32_t LineInFile = 0;
  static constexpr std::size_t kMost = 256;
  char32_t Told[kMost] = {};
  std::size_t Count = 0;
  bool ToldMore = false;
};

// Which half-line shift the text stands in: the 5.0 subscript or
// superscript opened by one and not yet closed by the other.
enum class Script : std::uint8_t { kBaseLine, kSubscriptOpen, kSuperscriptOpen };

struct TranslationState {
  PerContext<bool> UnderlineOpen = {{false, false}};
  Script ScriptState = Script::kBaseLine;
  CharacterNotices Notices;
  TranslationTable Table;
};

// The character written for one that the version has none for.
inline constexpr unsigned char kReplacementChar = '?';

// Translates line in place, keeping its end code last, with the state of
// the underlines and scripts that are open, in the codes of the settings'
// format, under the settings' underline characters and context. startsWithFootnoteEnd:
// the line's first byte is a footnote's end code (a version whose footnote
// ends at a byte), a code already. The translation is made in the free room
// behind room's pending bytes (the output the line goes to), which it adds
// nothing to (to make the room, it may write them out as an append would);
// a translation longer than the line's storage is cut.
void TranslateLine(TranslationState& state, const ConversionSettings& s, Context context,
                   LineText& line, bool startsWithFootnoteEnd, OutputBuffer& room);
// Appends the translation of line's bytes to output, as TranslateLine
// would make them.
void AppendTranslatedLine(TranslationState& state, const ConversionSettings& s, Context context,
                          OutputBuffer& output, const LineView& line, bool startsWithFootnoteEnd);

}  // namespace talvo

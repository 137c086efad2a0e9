// In-line translation: the markers of a line (hyphens, underline, bold,
// half-line shifts, special signs, tabs, hard spaces) and its 8-bit
// characters become WordPerfect codes, whatever the line's length. One pass
// over the line, driven by a table of the bytes that act: runs of plain
// text are copied as they are.
#pragma once

#include <cstdint>

#include "convert/line.h"
#include "settings/conversion_settings.h"
#include "textutil/byte_scan.h"
#include "wpout/output_buffer.h"
#include "wpout/role_codes.h"

namespace talvo {

inline constexpr std::size_t kPieceRoom = 16;

// What one byte of the line becomes once the hyphen rules have run: a code
// or a character, as the underline balancing receives it (an 8-bit
// character: its finished code).
struct TranslationPiece {
  std::uint8_t Length = 0;
  bool HasUnderlineCode = false;  // holds a 94h or 95h, which the balancing pairs
  // Room for the longest code (9 bytes) and more, so that a piece is
  // copied in one fixed-size move.
  unsigned char Bytes[kPieceRoom] = {};
};

// The table of a run's settings (the version's role table, the underline
// characters), made again when they change.
struct TranslationTable {
  bool Built = false;
  const wp::RoleCodes* Codes = nullptr;
  unsigned char UnderlineOn = 0;
  unsigned char UnderlineOff = 0;
  // An underline character below 80h or one of the fixed markers is found
  // last, in every byte (also of the codes); any other is found first.
  bool OnLast = false;
  bool OffLast = false;
  unsigned char Act[256] = {};  // how the pass treats the byte; 0: copied as it is
  TranslationPiece Pieces[256];
  TranslationPiece ScriptPieces[4];  // superscript on, subscript on, subscript off, superscript off
  // What the hyphen rules make of a hyphen that may break a line, and of
  // "@-": codes, where the bytes themselves would be 8-bit characters.
  TranslationPiece HardHyphenPiece;
  TranslationPiece SoftHyphenPiece;
  // What a paired underline on and off become.
  TranslationPiece UnderlineCodes[2];
  // A footnote ends at FootnoteEndByte, which is a character here: its text
  // goes on without it.
  bool DropsFootnoteEnd = false;
  unsigned char FootnoteEndByte = 0;
  std::uint8_t MostPerByte = 1;  // the longest output one byte of the line can give
  // The printable ASCII bytes that act (at most four, else WordScan is
  // false): with them, the set of the bytes that may act, found many at a
  // time; without it every byte is looked at.
  bool WordScan = false;
  unsigned char ActingAscii[4] = {};
  std::uint8_t ActingAsciiCount = 0;
  ByteSet Acting;
};

struct TranslationState {
  bool UnderlineOpen[2] = {false, false};  // per context
  std::uint8_t ScriptState = 0;            // 0 base line, 1 subscript open, 2 superscript open
  // The codes of the version being written; the driver sets them.
  const wp::RoleCodes* Codes = &wp::CodesFor(false);
  TranslationTable Table;
};

// Translates line in place, keeping its end code last, with the state of
// the underlines and scripts that are open, in the codes of state's version,
// under the settings' underline characters and context. startsWithFootnoteEnd:
// the line's first byte is a footnote's end code (a version whose footnote
// ends at a byte), a code already.
void TranslateLine(TranslationState& state, const ConversionSettings& s, LineText& line,
                   bool startsWithFootnoteEnd);
// Appends the translation of line to output, leaving the line as
// it was.
void AppendTranslatedLine(TranslationState& state, const ConversionSettings& s,
                          OutputBuffer& output, const LineText& line, bool startsWithFootnoteEnd);

}  // namespace talvo

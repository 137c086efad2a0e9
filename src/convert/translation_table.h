// The table that drives the in-line translation: how the pass treats each
// byte of a line and the piece it becomes, built from the role codes of the
// version being written, the run's underline characters and the code page
// of the structured file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/conversion_settings.h"
#include "textutil/byte_scan.h"
#include "wpout/role_codes.h"
#include "wpout/wp_codes.h"

namespace talvo {

namespace marker {

// The marker bytes of the structured file that stand for more than
// themselves.
inline constexpr unsigned char kHyphen = '-';
inline constexpr unsigned char kAt = '@';
inline constexpr unsigned char kPlaceholder = 0x01;  // comes out as a plain hyphen
inline constexpr unsigned char kMarkPlainHyphen = 0xF6;
inline constexpr unsigned char kMarkSoftHyphen = 0xF7;
inline constexpr unsigned char kMarkHardSpace = 0xFA;
inline constexpr unsigned char kSectionSign = 0x15;
inline constexpr unsigned char kParagraphSign = 0x14;
inline constexpr unsigned char kAltSectionSign = 0xE8;
inline constexpr unsigned char kAltParagraphSign = 0xE3;
inline constexpr unsigned char kBoldOn = 0x9D;
inline constexpr unsigned char kBoldOff = 0x9C;
inline constexpr unsigned char kHalfLineUp = 0xBE;
inline constexpr unsigned char kHalfLineDown = 0xBF;
inline constexpr unsigned char kOn = wp::UnderlineOnCode;
inline constexpr unsigned char kOff = wp::UnderlineOffCode;

}  // namespace marker

// How the pass treats a byte (TranslationTable::Act).
enum class TranslationAct : unsigned char {
  kCopy = 0,      // copied as it is
  kRunOfHyphens,  // a hyphen: the hyphen rules look at its run and neighbours
  kAtSign,        // with a hyphen after it, a soft hyphen
  kPiece,         // its piece
  kScript,        // a half-line shift (5.0)
  kUtf8Lead,      // may begin a character of several bytes (UTF-8), else as kPiece
  kNoCharacter,   // a character that the version has no character for
};

// The script pieces of a table, in order.
enum ScriptCode { kSuperscriptOn, kSubscriptOn, kSubscriptOff, kSuperscriptOff };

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
  std::uint8_t CodePage = kCodePage437;
  // What each byte from 80h up means in the code page (for kNoCharacter).
  char32_t Meaning[128] = {};
  // An underline character below 80h or one of the fixed markers is found
  // last, in every byte (also of the codes); any other is found first.
  bool OnLast = false;
  bool OffLast = false;
  TranslationAct Act[256] = {};  // how the pass treats the byte; kCopy: copied as it is
  TranslationPiece Pieces[256];
  TranslationPiece ScriptPieces[4];  // superscript on, subscript on, subscript off, superscript off
  // What the hyphen rules make of a hyphen that may break a line, and of
  // "@-": codes, where the bytes themselves would be 8-bit characters.
  TranslationPiece HardHyphenPiece;
  TranslationPiece SoftHyphenPiece;
  // What a paired underline on and off become.
  TranslationPiece UnderlineCodes[2];
  // A footnote ends at FootnoteEndByte, which the piece of the character
  // FootnoteEndSource holds: a footnote's text goes on without that
  // character. A character of several bytes is looked at as it is written
  // (FootnoteEndsAtByte).
  bool FootnoteEndsAtByte = false;
  bool DropsFootnoteEnd = false;
  unsigned char FootnoteEndByte = 0;
  unsigned char FootnoteEndSource = 0;
  std::uint8_t MostPerByte = 1;  // the longest output one byte of the line can give
  // The printable ASCII bytes that act (at most four, else WordScan is
  // false): with them, the set of the bytes that may act, found many at a
  // time; without it every byte is looked at.
  bool WordScan = false;
  unsigned char ActingAscii[4] = {};
  std::uint8_t ActingAsciiCount = 0;
  ByteSet Acting;
};

// The 8-bit bytes that are markers whatever the settings.
bool IsFixedMarker(unsigned char c);

// Makes t for codes and the settings' underline characters.
void BuildTable(TranslationTable& t, const wp::RoleCodes& codes, const ConversionSettings& s);

// t, made again for codes and the settings' underline characters unless it
// was made for them already. Asked for every line, so the test is inline.
inline const TranslationTable& UpToDateTable(TranslationTable& t, const wp::RoleCodes& codes,
                                             const ConversionSettings& s) {
  if (!t.Built || t.Codes != &codes || t.UnderlineOn != s.UnderlineOnChar ||
      t.UnderlineOff != s.UnderlineOffChar || t.CodePage != s.CodePage) {
    BuildTable(t, codes, s);
  }
  return t;
}

}  // namespace talvo

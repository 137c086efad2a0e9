// The structured-file reader: hands out the file line by line, one line held
// in reserve, leading tabs expanded, lines classified, each ended with its
// hard (0A) or soft (0D) return. A line longer than 255 characters goes on
// in pieces of the same paragraph. It writes nothing: each line comes with
// what the footnote step met in front of it, and whether it ends a
// paragraph, so that the driver writes the footnote codes and lets the
// buffer write out.
#pragma once

#include <cstdint>

#include "convert/footnotes.h"
#include "convert/line.h"
#include "platform/text_file.h"
#include "settings/conversion_settings.h"
#include "textutil/counted_string.h"
#include "textutil/stop.h"

namespace talvo {

// One line as the reader hands it out.
struct ReadLine {
  LineView View;
  bool EndsParagraph = false;
  bool IsHeading = false;
  bool IsCommand = false;
  // The text begins with the byte that stands in the footnote end
  // character's place (a version whose footnote ends at a byte).
  bool StartsWithFootnoteEnd = false;
  // The line held text that the footnote step took whole, so it is its end
  // code alone without being a blank line.
  bool EmptiedByFootnote = false;
  FootnoteCode Footnote = FootnoteCode::kNone;
  // A piece of a long line that goes on straight into the next piece, with
  // no end code between them (a heading line kept whole, or a word longer
  // than a line).
  bool GoesOn = false;
  // The line of the file it comes from, counted from 1.
  std::int32_t LineInFile = 0;
};

// What the bytes read so far say of UTF-8: nothing yet, that the file looks
// like UTF-8 text (sequences of two bytes or more, and no byte that UTF-8
// refuses), or that it is not.
enum class Utf8Evidence : std::uint8_t { kNone, kLooksUtf8, kNotUtf8 };

// How the line in reserve ends: with its line of the file, or where a line
// longer than 255 characters was broken, as at a soft return (at a blank)
// or straight on into the next piece.
enum class PieceEnd : std::uint8_t { kLineEnd, kSoftBreak, kJoined };

struct ReaderState {
  ReaderState(platform::TextFile& input, ConversionSettings& settings)
      : Input(input), Settings(settings) {}

  // The structured file and the settings it is read under.
  platform::TextFile& Input;
  ConversionSettings& Settings;
  // MainText in the body of the outline, Footnote inside a footnote: the
  // footnote step switches it as the line in reserve passes a delimiter.
  Context CurrentContext = Context::MainText;
  // The byte that takes a footnote end character's place in the text, in a
  // version whose footnote ends at a byte; 0 where the end is a code in
  // front of the text. Set before the first line is handed out.
  unsigned char FootnoteEndByte = 0;
  // The line in reserve: PendingText shows it, in the file's read buffer
  // where it lies there whole and unchanged (PendingInFile), else in
  // Stores[PendingStore]; PendingReadable bytes from its start may be read.
  // The line handed out last keeps the other store while it is in use.
  Str255 Stores[2];
  std::uint8_t PendingStore = 0;
  Bytes PendingText;
  std::size_t PendingReadable = 0;
  bool PendingInFile = false;
  bool PendingIsHeading = true;  // the header line is a heading line
  bool PendingIsCommand = false;
  PieceEnd PendingEnd = PieceEnd::kLineEnd;
  // What is left of a long line behind the line in reserve: blanks that its
  // leading tabs stand for, characters read already, then the file's (the
  // file's line goes on: RestInFile). Its pieces join straight on when it
  // is a heading line kept whole.
  std::size_t RestBlanks = 0;
  Str255 RestChars;
  bool RestInFile = false;
  bool PendingJoins = false;
  // A heading line is cut at 255 characters, with a notice (where the
  // document's line limit applies), rather than kept whole in pieces; a
  // command line always is, with the notice where this is true.
  bool CutsLongHeadings = true;
  bool EndOfInput = false;
  // The header line is line 0; counts on past 32,767.
  std::int32_t LineNumber = 0;
  // The line of the file that the line in reserve comes from, from 1.
  std::int32_t PendingLineInFile = 1;
  // Whether the file's bytes are watched for UTF-8 (when no code page was
  // given), and what they have shown.
  bool WatchesForUtf8 = false;
  Utf8Evidence Utf8 = Utf8Evidence::kNone;
  // The stop that a footnote fault asked for, reported; no line is handed
  // out after it.
  Stop Halt;
};

inline constexpr std::string_view HeadTag = ".HEAD";
inline constexpr unsigned char CommandChar = '@';
inline constexpr std::string_view CommandLetters = "ELRS";

// Reads the first line of the structured file into PendingText unchanged.
void ReadFirstLine(ReaderState& reader);
// Hands out the next line; false, with line as it was, when no line is
// left, or when Halt holds a stop. The line's text stays valid until the
// next call.
bool NextLine(ReaderState& reader, ReadLine& line);

}  // namespace talvo

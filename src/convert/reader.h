// The structured-file reader: hands out the file line by line, one line held
// in reserve, leading tabs expanded, lines classified, each ended with its
// hard (0A) or soft (0D) return; lets the buffer write out at paragraph ends.
#pragma once

#include <cstdint>

#include "convert/line.h"
#include "settings/conversion_settings.h"
#include "textutil/counted_string.h"
#include "textutil/stop.h"
#include "wpout/document.h"

namespace talvo {

struct ReaderState {
  ReaderState(Document& doc, ConversionSettings& settings) : Doc(doc), Settings(settings) {}

  // The document whose input is read and whose buffer may write out at a
  // paragraph's end, and the settings whose context the footnote step
  // switches.
  Document& Doc;
  ConversionSettings& Settings;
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
  bool EndOfInput = false;
  // The line handed out last held text that the footnote step took whole,
  // so it is its end code alone without being a blank line.
  bool EmptiedByFootnote = false;
  // The line handed out last begins with the 4.2 footnote end code, which
  // the footnote step put in place of the backslash.
  bool StartsWithFootnoteEnd = false;
  // The header line is line 0; counts on past 32,767.
  std::int32_t LineNumber = 0;
  // The stop that a footnote fault asked for, reported; no line is handed
  // out after it.
  Stop Halt;
};

inline constexpr std::string_view HeadTag = ".HEAD";
inline constexpr unsigned char CommandChar = '@';
inline constexpr std::string_view CommandLetters = "ELRS";

// Reads the first line of the structured file into PendingText unchanged.
void ReadFirstLine(ReaderState& reader);
// Hands out the next line and its flags; false when no line is left, or
// when Halt holds a stop. The line's text stays valid until the next call.
bool NextLine(ReaderState& reader, LineView& line, bool& endsParagraph, bool& isHeading,
              bool& isCommand);

}  // namespace talvo

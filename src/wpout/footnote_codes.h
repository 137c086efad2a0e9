// The output side of footnotes: the start code, and the end code with the
// 5.0 length filled in at both ends.
#pragma once

#include <cstdint>

namespace talvo {

struct Document;

struct FootnoteCodeState {
  // Position in the output buffer of the open 5.0 footnote's length field.
  std::int32_t FootnoteLengthPosition = 0;
  // How many footnotes have been started: the last one's number.
  std::int32_t Count = 0;
};

// The largest length a 5.0 footnote code can carry.
inline constexpr std::int32_t kMaxWp50FootnoteLength = 65535;

// 4.2: appends the start code. 5.0: FlushIfFull, then the start code with
// the note's number (1 for the document's first), remembering where its
// length goes; the note's text begins its own line.
void OpenFootnote(Document& doc);
// 4.2: appends E2. 5.0: fills in the length and appends the end code; the
// main text goes on where the note began.
void CloseFootnote(Document& doc);
// The length the open 5.0 footnote would carry if CloseFootnote ran now:
// the bytes from the start code's fifth byte through the last byte of the
// end code about to be appended (so the end code's 4 bytes are counted).
// Not cut to 16 bits, so that a check can see it pass 65,535.
std::int32_t OpenFootnoteLength(Document& doc);

}  // namespace talvo

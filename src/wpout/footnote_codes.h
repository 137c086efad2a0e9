// The output side of footnotes: the start code, and the end code with the
// 5.0 length filled in at both ends.
#pragma once

#include <cstdint>

namespace talvo {

struct FootnoteCodeState {
  // Position in the output buffer of the open 5.0 footnote's length field.
  std::int32_t FootnoteLengthPosition = 0;
};

inline FootnoteCodeState gFootnoteCodes;

// The largest length a 5.0 footnote code can carry.
inline constexpr std::int32_t kMaxWp50FootnoteLength = 65535;

// 4.2: appends the start code. 5.0: FlushIfFull, then the start template,
// remembering where its length goes.
void OpenFootnote();
// 4.2: appends E2. 5.0: fills in the length and appends the end code.
void CloseFootnote();
// The length the open 5.0 footnote would have if it were closed now.
std::int32_t OpenFootnoteLength();

}  // namespace talvo

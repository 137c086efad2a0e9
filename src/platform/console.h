// Console writing in the system's usual shapes: a text, a text and a line
// end, a bell. Thin helpers on the installed platform.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace talvo {

inline constexpr unsigned char kBell = 0x07;

inline void ConWrite(Bytes text) {
  platform::Get().Write(text);
}
inline void ConWrite(std::string_view text) {
  platform::Get().Write(AsBytes(text));
}
inline void ConEndLine() {
  platform::Get().EndLine();
}
inline void ConWriteLine(std::string_view text) {
  ConWrite(text);
  ConEndLine();
}
inline void ConBell() {
  unsigned char b = kBell;
  platform::Get().Write(Bytes(&b, 1));
}
// A bell, then the text as a line: the usual shape of a message.
inline void ConBellLine(std::string_view text) {
  ConBell();
  ConWriteLine(text);
}

}  // namespace talvo

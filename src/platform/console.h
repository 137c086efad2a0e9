// Console writing in the system's usual shapes: a text, a text and a line
// end, a bell, a text from outside shown harmlessly. Helpers on the
// installed platform.
#pragma once

#include <cstddef>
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
// Text that came from a file or the keyboard, shown harmlessly: a control
// byte other than tab as a caret and a letter (^[ for ESC, ^? for 7F), so
// that nothing in it can drive the terminal.
inline void ConWriteShown(Bytes text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = text[i];
    if ((c >= 0x20 || c == '\t') && c != 0x7F) continue;
    ConWrite(text.subspan(from, i - from));
    const unsigned char caret[2] = {'^', static_cast<unsigned char>(c ^ 0x40)};
    ConWrite(Bytes(caret, 2));
    from = i + 1;
  }
  ConWrite(text.subspan(from));
}
// A name or other text from the host (usually UTF-8) shown harmlessly:
// well-formed UTF-8 as it is, a control byte as a caret and a letter, and any
// other byte from 80h up, a C1 control's too, in hexadecimal (<9B>).
void ConWriteHostText(Bytes text);
// DOS text (code page 437, as a configuration line) shown harmlessly: a
// control byte as a caret and a letter, the bytes from 80h up as the
// characters they mean, in UTF-8.
void ConWriteDosText(Bytes text);
// A bell, then the text as a line: the usual shape of a message.
inline void ConBellLine(std::string_view text) {
  ConBell();
  ConWriteLine(text);
}

}  // namespace talvo

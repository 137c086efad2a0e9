#include "platform/console.h"

#include "textutil/utf8.h"

namespace talvo {

namespace {

// What the bytes 80h-FFh of code page 437 mean, the DOS character set of
// the structured file and the configuration file.
constexpr char32_t kCp437Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8

};

bool IsControl(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

void WriteCaret(unsigned char c) {
  const unsigned char caret[2] = {'^', static_cast<unsigned char>(c ^ 0x40)};
  ConWrite(Bytes(caret, 2));
}

void WriteHex(unsigned char c) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const unsigned char shown[4] = {'<', static_cast<unsigned char>(kDigits[c >> 4]),
                                  static_cast<unsigned char>(kDigits[c & 0x0F]), '>'};
  ConWrite(Bytes(shown, 4));
}

bool IsContinuation(Bytes text, std::size_t at) {
  return at < text.size() && (text[at] & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of a printable character that
// starts at text[at] (a lead byte from C2h up); 0 when there is none. The C1
// controls (U+0080 to U+009F) count as none: a terminal may act on them.
std::size_t PrintableUtf8Length(Bytes text, std::size_t at) {
  const unsigned char lead = text[at];
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    if (lead == 0xC2) low = 0xA0;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + 1 >= text.size() || text[at + 1] < low || text[at + 1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(text, at + i)) return 0;
  }
  return length;
}

}  // namespace

void ConWriteHostText(Bytes text) {
  std::size_t from = 0, i = 0;
  while (i < text.size()) {
    const unsigned char c = text[i];
    if (c < 0x80 && !IsControl(c)) {
      ++i;
      continue;
    }
    const std::size_t length = c >= 0x80 ? PrintableUtf8Length(text, i) : 0;
    if (length != 0) {
      i += length;
      continue;
    }
    ConWrite(text.subspan(from, i - from));
    if (c < 0x80) {
      WriteCaret(c);
    } else {
      WriteHex(c);
    }
    from = ++i;
  }
  ConWrite(text.subspan(from));
}

void ConWriteDosText(Bytes text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = text[i];
    if (c < 0x80 && !IsControl(c)) continue;
    ConWrite(text.subspan(from, i - from));
    if (c < 0x80) {
      WriteCaret(c);
    } else {
      unsigned char utf8[4];
      ConWrite(Bytes(utf8, EncodeUtf8(kCp437Upper[c - 0x80], utf8)));
    }
    from = i + 1;
  }
  ConWrite(text.subspan(from));
}

}  // namespace talvo

// The ASCII control and blank characters that the system names, and the
// upper case of one byte: 'a'..'z' become 'A'..'Z', every other byte stays
// (never locale-dependent).
#pragma once

namespace talvo {

inline constexpr unsigned char kTab = 0x09;
inline constexpr unsigned char kLf = 0x0A;
inline constexpr unsigned char kCr = 0x0D;
inline constexpr unsigned char kCtrlZ = 0x1A;
inline constexpr unsigned char kBlank = 0x20;

constexpr unsigned char UpperAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c;
}

}  // namespace talvo

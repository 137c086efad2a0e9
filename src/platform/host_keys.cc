#include "platform/host_keys.h"

#include <cstddef>

namespace talvo::platform {

namespace {

struct Key {
  unsigned char final;
  unsigned char code;
};

// CSI and SS3 sequences named by their final byte alone.
constexpr Key kByFinal[] = {
    {'A', 72}, {'B', 80}, {'C', 77}, {'D', 75},  // cursor keys
    {'H', 71}, {'F', 79},                        // home, end
    {'P', 59}, {'Q', 60}, {'R', 61}, {'S', 62},  // F1 to F4
    {'Z', 15},                                   // shift-tab
};

// CSI sequences "[n~", by their number.
struct Numbered {
  int number;
  unsigned char code;
};
constexpr Numbered kByNumber[] = {
    {1, 71},  {2, 82},  {3, 83},  {4, 79},  {5, 73},   {6, 81},   {7, 71},
    {8, 79},  {11, 59}, {12, 60}, {13, 61}, {14, 62},  {15, 63},  {17, 64},
    {18, 65}, {19, 66}, {20, 67}, {21, 68}, {23, 133}, {24, 134},
};

}  // namespace

bool EndsEscapeSequence(unsigned char intro, unsigned char byte) {
  if (intro == 'O') return true;  // SS3: one byte after the O
  return byte >= 0x40 && byte <= 0x7E;
}

unsigned char KeyCodeOfEscapeSequence(Bytes sequence) {
  if (sequence.size() < 2 || (sequence[0] != '[' && sequence[0] != 'O')) return kUnknownKeyCode;
  unsigned char final = sequence.back();
  if (final == '~' && sequence[0] == '[') {
    // The number up to the first ';' (modifiers after it are ignored).
    int number = 0;
    std::size_t i = 1;
    for (; i + 1 < sequence.size() && sequence[i] >= '0' && sequence[i] <= '9'; ++i) {
      if (number > 99) return kUnknownKeyCode;
      number = number * 10 + (sequence[i] - '0');
    }
    if (i == 1 || (i + 1 < sequence.size() && sequence[i] != ';')) return kUnknownKeyCode;
    for (const Numbered& k : kByNumber) {
      if (k.number == number) return k.code;
    }
    return kUnknownKeyCode;
  }
  for (const Key& k : kByFinal) {
    if (k.final == final) return k.code;
  }
  return kUnknownKeyCode;
}

}  // namespace talvo::platform

// Finding the bytes of a small set in a run of bytes, for the passes that
// copy plain text whole and act only on the bytes that stand for more: every
// control byte (below 20h), every byte from 80h up, and up to four others.
// With SSE2 the bytes are looked at sixteen at a time, otherwise eight at a
// time in portable code; both give the same flags.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvo {

struct ByteSet {
  // The other bytes of the set, each repeated over sixteen bytes; unused
  // places repeat a byte already in the set.
  alignas(16) unsigned char Others[4][16] = {};
  // Whether the last two places are in use.
  bool FourOthers = false;
};

// The set of the control bytes, the bytes from 80h up and the first count
// (at most four) bytes of others.
ByteSet MakeByteSet(const unsigned char* others, std::size_t count);

// How many words of flags a run of n bytes takes.
constexpr std::size_t MarkWords(std::size_t n) {
  return (n + 63) / 64;
}

// Flags the bytes of [p, p + n) that are in the set: byte k in bit k % 64
// of marks[k / 64], which has MarkWords(n) words; the bits behind the run
// are clear. [p, p + readable) may be read (readable >= n: the run and
// storage of the caller's behind it, which saves the short tail's special
// cases); nothing outside it is.
void MarkBytes(const ByteSet& set, const unsigned char* p, std::size_t n, std::size_t readable,
               std::uint64_t* marks);
// The same by the portable code alone, whatever the machine; it reads the
// run alone.
void MarkBytesPortable(const ByteSet& set, const unsigned char* p, std::size_t n,
                       std::size_t readable, std::uint64_t* marks);

// How many of the n bytes at p, from the first, are printable ASCII (20h to
// 7Eh): the length of a run of plain text.
std::size_t PrintableAsciiSpan(const unsigned char* p, std::size_t n);

// Where c first stands twice in a row among the n bytes at p: the place of
// the first of the two, or n when it never does.
std::size_t FindPair(const unsigned char* p, std::size_t n, unsigned char c);

// Up to eight bytes to look for, each repeated over sixteen bytes.
struct ByteList {
  alignas(16) unsigned char Bytes[8][16] = {};
  std::size_t Count = 0;
  std::uint64_t Bits[4] = {};  // byte c in bit c % 64 of Bits[c / 64]
};
// The list of the bytes of others (one to eight of them).
constexpr ByteList MakeByteList(const unsigned char* others, std::size_t count) {
  ByteList list;
  if (count > 8) count = 8;
  for (std::size_t k = 0; k < 8; ++k) {
    for (std::size_t j = 0; j < 16; ++j) list.Bytes[k][j] = others[k < count ? k : 0];
  }
  list.Count = count;
  for (std::size_t k = 0; k < count; ++k)
    list.Bits[others[k] / 64] |= std::uint64_t{1} << (others[k] % 64);
  return list;
}
// How many of the n bytes at p, from the first, are none of the list's.
std::size_t SpanWithout(const ByteList& list, const unsigned char* p, std::size_t n);

// Room behind a copy that CopyPlainSpan needs: the vector form writes whole
// sixteens.
inline constexpr std::size_t kCopySlack = 16;
// Copies the n bytes at p to out, which has room for n + kCopySlack, and
// returns how many of them, from the first, are plain: none of the list's,
// and no pair byte right after a pair byte (pairBefore: the byte in front of
// the first is one). Only the plain bytes of out are certain to be copied.
std::size_t CopyPlainSpan(const ByteList& list, unsigned char pair, bool pairBefore,
                          const unsigned char* p, std::size_t n, unsigned char* out);
// The same by the portable code alone, whatever the machine.
std::size_t CopyPlainSpanPortable(const ByteList& list, unsigned char pair, bool pairBefore,
                                  const unsigned char* p, std::size_t n, unsigned char* out);

}  // namespace talvo

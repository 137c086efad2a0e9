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

}  // namespace talvo

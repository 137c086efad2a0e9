// Finding the bytes of a small set in a run of bytes, for the passes that
// copy plain text whole and act only on the bytes that stand for more: every
// control byte (below 20h), every byte from 80h up, and up to four others.
// With SSE2 the bytes are looked at sixteen at a time, otherwise eight at a
// time in portable code; both give the same flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Room behind a copy that CopyPlainSpan needs: the vector form writes whole
// sixteens.
inline constexpr std::size_t kCopySlack = 16;
// Copies the n bytes at p to out, which has room for n + kCopySlack, and
// returns how many of them, from the first, are plain: none of the list's,
// and no pair byte right after a pair byte (pairBefore: the byte in front of
// the first is one). Only the plain bytes of out are certain to be copied.
// Inline, so that a list known where it is called is looked for without
// loading it.
// readable: how many bytes from p may be read, when more than n (then a
// short run is looked at in one load).
inline std::size_t CopyPlainSpan(const ByteList& list, unsigned char pair, bool pairBefore,
                                 const unsigned char* p, std::size_t n, unsigned char* out,
                                 std::size_t readable = 0);
// The same by the portable code alone, whatever the machine.
std::size_t CopyPlainSpanPortable(const ByteList& list, unsigned char pair, bool pairBefore,
                                  const unsigned char* p, std::size_t n, unsigned char* out);

namespace byte_scan {

// Copies n bytes, one to two words, as the first and the last word, which
// overlap; first and last: the words.
template <class Word>
void CopyEnds(unsigned char* out, const unsigned char* p, std::size_t n, Word& first, Word& last) {
  std::memcpy(&first, p, sizeof first);
  std::memcpy(&last, p + n - sizeof last, sizeof last);
  std::memcpy(out, &first, sizeof first);
  std::memcpy(out + n - sizeof last, &last, sizeof last);
}

#if defined(__SSE2__)
// Bit k set when byte k of v is one of the list's, or a pair byte after a
// pair byte (before: the byte in front of the first is one); pairs: the
// pair bytes.
inline std::uint32_t NotPlain16(const ByteList& list, __m128i pair, std::uint32_t before, __m128i v,
                                std::uint32_t& pairs) {
  __m128i hit = _mm_cmpeq_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(list.Bytes[0])));
  for (std::size_t k = 1; k < 8; ++k) {
    if (k < list.Count) {
      hit = _mm_or_si128(
          hit, _mm_cmpeq_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(list.Bytes[k]))));
    }
  }
  pairs = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, pair)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hit)) | (pairs & (pairs << 1 | before));
}

// Bit k set where byte k of v ends a run of printable ASCII: below a blank
// (bytes from 80h up count as negative here) or DEL.
inline std::uint32_t PrintableEnds16(__m128i v) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(
      _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)))));
}

// Copies fewer than sixteen bytes, n > 0, to out and returns them in a
// vector for a look: under four, as they stand; from four on, the first and
// the last half bytes (half: four below eight, else eight), which overlap,
// so that every byte and every two neighbours stand in one half. The vector
// is made from the words read, never read back from out, which would wait
// for the words written.
inline __m128i CopyShort(unsigned char* out, const unsigned char* p, std::size_t n,
                         std::size_t& half) {
  if (n >= 8) {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    CopyEnds(out, p, n, first, last);
    half = 8;
    return _mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first));
  }
  if (n >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    CopyEnds(out, p, n, first, last);
    half = 4;
    return _mm_set_epi32(0, 0, static_cast<int>(last), static_cast<int>(first));
  }
  out[0] = p[0];
  out[n / 2] = p[n / 2];
  out[n - 1] = p[n - 1];
  half = n;  // one half: the bytes as they stand, n / 2 repeated where n is 2
  return _mm_cvtsi32_si128(static_cast<int>(p[0] | p[n / 2] << 8 | p[n - 1] << 16));
}
#endif

}  // namespace byte_scan

// Copies the n bytes at p to out, a short run by two words that overlap
// rather than by a call: most runs of text are short. Only the n bytes
// are read and written.
inline void CopyBytes(unsigned char* out, const unsigned char* p, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    byte_scan::CopyEnds(out, p, n, first, last);
  } else if (n >= 4 && n < 8) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    byte_scan::CopyEnds(out, p, n, first, last);
  } else if (n > 0 && n < 4) {
    out[0] = p[0];
    out[n / 2] = p[n / 2];
    out[n - 1] = p[n - 1];
  } else if (n > 16) {
    std::memcpy(out, p, n);
  }
}

inline std::size_t CopyPlainSpan(const ByteList& list, unsigned char pair, bool pairBefore,
                                 const unsigned char* p, std::size_t n, unsigned char* out,
                                 std::size_t readable) {
#if defined(__SSE2__)
  using byte_scan::NotPlain16;
  const __m128i pairs = _mm_set1_epi8(static_cast<char>(pair));
  std::uint32_t before = pairBefore ? 1u : 0u;
  std::uint32_t found = 0;
  if (n < 16) {
    if (n == 0) return 0;
    if (readable >= 16) {
      // Sixteen bytes copied and looked at whatever n is; those behind the
      // run are cut off.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
      const std::uint32_t hit = NotPlain16(list, pairs, before, v, found) & ((1u << n) - 1);
      return hit != 0 ? static_cast<std::size_t>(__builtin_ctz(hit)) : n;
    }
    std::size_t half = 0;
    const __m128i v = byte_scan::CopyShort(out, p, n, half);
    const std::uint32_t hit = NotPlain16(list, pairs, before, v, found);
    const std::uint32_t halfMask = (1u << half) - 1;
    if (const std::uint32_t first = hit & halfMask) {
      return static_cast<std::size_t>(__builtin_ctz(first));
    }
    // The last half's first byte stands in the first half too, where its
    // neighbour in front is the right one.
    const std::uint32_t last = (hit >> half) & halfMask & ~1u;
    if (half == n || last == 0) return n;
    return n - half + static_cast<std::size_t>(__builtin_ctz(last));
  }
  std::size_t k = 0;
  for (; n - k >= 16; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), v);
    if (std::uint32_t hit = NotPlain16(list, pairs, before, v, found)) {
      return k + static_cast<std::size_t>(__builtin_ctz(hit));
    }
    before = found >> 15;
  }
  if (k == n) return n;
  // The last sixteen bytes, of which the first 16 - (n - k) are known
  // plain; the byte in front of the rest is among them.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 16), v);
  const std::uint32_t hit = NotPlain16(list, pairs, 0, v, found) >> (16 - (n - k));
  return hit != 0 ? k + static_cast<std::size_t>(__builtin_ctz(hit)) : n;
#else
  (void)readable;
  return CopyPlainSpanPortable(list, pair, pairBefore, p, n, out);
#endif
}

}  // namespace talvo

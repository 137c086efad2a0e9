#include "textutil/byte_scan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvo {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHigh = 0x8080808080808080u;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;

bool InSet(const ByteSet& set, unsigned char c) {
  return c < 0x20 || c >= 0x80 || c == set.Others[0][0] || c == set.Others[1][0] ||
         c == set.Others[2][0] || c == set.Others[3][0];
}

// Eight bytes, the first in the lowest byte, on any machine.
std::uint64_t Load8(const unsigned char* p) {
  std::uint64_t v = 0;
  for (unsigned k = 0; k < 8; ++k) v |= static_cast<std::uint64_t>(p[k]) << (8 * k);
  return v;
}

// The top bit of each byte set when the byte is zero, exactly: no carry
// crosses from one byte into the next.
std::uint64_t ZeroBytes(std::uint64_t y) {
  return ~(((y & kLow7) + kLow7) | y | kLow7);
}

// The top bit of each byte of v set when the byte is in the set.
std::uint64_t Flags8(const ByteSet& set, std::uint64_t v) {
  // Seven bits plus 60h reach 80h exactly when they are 20h or more.
  std::uint64_t flags = (v & kHigh) | (~((v & kLow7) + 0x60 * kOnes) & kHigh);
  for (const auto& other : set.Others) flags |= ZeroBytes(v ^ (other[0] * kOnes));
  return flags;
}

// The eight top bits, byte k's in bit k. The multiplier's terms put bit 8k
// at bit 56 + k and every other product elsewhere, without carries.
std::uint64_t Gather(std::uint64_t flags) {
  return ((flags >> 7) * 0x0102040810204080u) >> 56;
}

void Put(std::uint64_t* marks, std::size_t k, std::uint64_t bits) {
  marks[k / 64] |= bits << (k % 64);
}

#if defined(__SSE2__)
// Bit k set when byte k of the sixteen at p is in the set; Four: all four
// other bytes are looked for, else the first two.
template <bool Four>
std::uint64_t Mask16(const ByteSet& set, const unsigned char* p) {
  const auto lane = [&](int k) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(set.Others[k]));
  };
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Compared as signed bytes, those from 80h up are below 20h too.
  __m128i hit = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, lane(0)));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, lane(1)));
  if constexpr (Four) {
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, lane(2)));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, lane(3)));
  }
  return static_cast<std::uint16_t>(_mm_movemask_epi8(hit));
}

template <bool Four>
void MarkBytesSse2(const ByteSet& set, const unsigned char* p, std::size_t n, std::size_t readable,
                   std::uint64_t* marks) {
  const unsigned char* const end = p + n;
  const unsigned char* const limit = p + readable;
  for (; end - p >= 64; p += 64) {
    *marks++ = Mask16<Four>(set, p) | Mask16<Four>(set, p + 16) << 16 |
               Mask16<Four>(set, p + 32) << 32 | Mask16<Four>(set, p + 48) << 48;
  }
  const auto rest = static_cast<std::size_t>(end - p);
  if (rest == 0) return;
  if (static_cast<std::size_t>(limit - p) >= (rest + 15) / 16 * 16) {
    // Whole sixteens, reaching into the readable bytes behind the run, whose
    // flags are cut off.
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < rest; k += 16) word |= Mask16<Four>(set, p + k) << k;
    *marks = word & ((std::uint64_t{1} << rest) - 1);
    return;
  }
  if (n < 16) {
    unsigned char shortRun[16] = {};
    std::memcpy(shortRun, p, rest);
    *marks = Mask16<Four>(set, shortRun) & ((std::uint64_t{1} << rest) - 1);
    return;
  }
  std::uint64_t word = 0;
  std::size_t k = 0;
  for (; rest - k >= 16; k += 16) word |= Mask16<Four>(set, p + k) << k;
  // The last sixteen bytes of the run, of which the first 16 - (rest - k)
  // are flagged already.
  if (k < rest) word |= Mask16<Four>(set, end - 16) >> (16 - (rest - k)) << k;
  *marks = word;
}

// Bit k set when byte k of the sixteen at p is outside 20h to 7Eh.
std::uint32_t NotPrintable16(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hit = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
}

#endif

bool Printable(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

bool InList(const ByteList& list, unsigned char c) {
  return (list.Bits[c / 64] >> (c % 64) & 1u) != 0;
}

}  // namespace

std::size_t PrintableAsciiSpan(const unsigned char* p, std::size_t n) {
  std::size_t k = 0;
#if defined(__SSE2__)
  if (n >= 32) {
    // Most runs end within the first thirty-two bytes: one test for them.
    const std::uint32_t hit = NotPrintable16(p) | NotPrintable16(p + 16) << 16;
    if (hit != 0) return static_cast<std::size_t>(__builtin_ctz(hit));
    k = 32;
  }
  for (; n - k >= 16; k += 16) {
    if (std::uint32_t hit = NotPrintable16(p + k)) {
      return k + static_cast<std::size_t>(__builtin_ctz(hit));
    }
  }
  if (k < n && n >= 16) {
    // The last sixteen bytes, of which the first 16 - (n - k) are known.
    std::uint32_t hit = NotPrintable16(p + n - 16) >> (16 - (n - k));
    return hit != 0 ? k + static_cast<std::size_t>(__builtin_ctz(hit)) : n;
  }
#endif
  while (k < n && Printable(p[k])) ++k;
  return k;
}

std::size_t CopyPlainSpanPortable(const ByteList& list, unsigned char pair, bool pairBefore,
                                  const unsigned char* p, std::size_t n, unsigned char* out) {
  if (n > 0) std::memcpy(out, p, n);
  bool before = pairBefore;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char c = p[k];
    if (InList(list, c) || (c == pair && before)) return k;
    before = c == pair;
  }
  return n;
}

ByteSet MakeByteSet(const unsigned char* others, std::size_t count) {
  ByteSet set;
  if (count > 4) count = 4;
  for (std::size_t k = 0; k < 4; ++k) {
    std::memset(set.Others[k], count == 0 ? 0 : others[k < count ? k : 0], 16);
  }
  set.FourOthers = count > 2;
  return set;
}

void MarkBytesPortable(const ByteSet& set, const unsigned char* p, std::size_t n,
                       std::size_t /*readable*/, std::uint64_t* marks) {
  std::memset(marks, 0, MarkWords(n) * sizeof *marks);
  std::size_t k = 0;
  for (; n - k >= 8; k += 8) Put(marks, k, Gather(Flags8(set, Load8(p + k))));
  for (; k < n; ++k) {
    if (InSet(set, p[k])) Put(marks, k, 1);
  }
}

void MarkBytes(const ByteSet& set, const unsigned char* p, std::size_t n, std::size_t readable,
               std::uint64_t* marks) {
#if defined(__SSE2__)
  if (set.FourOthers) {
    MarkBytesSse2<true>(set, p, n, readable, marks);
  } else {
    MarkBytesSse2<false>(set, p, n, readable, marks);
  }
#else
  MarkBytesPortable(set, p, n, readable, marks);
#endif
}

}  // namespace talvo

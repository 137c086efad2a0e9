// Text as Markdown that reads back as the same text: every character that
// a Markdown reader (pandoc's default dialect, CommonMark) could take for
// markup is escaped with a backslash, where it stands or everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textutil/counted_string.h"

namespace talvo::md {

// What the next character follows in the Markdown being written.
struct MarkdownPosition {
  // Nothing but the line's indent has been written on this line: a block
  // marker (list item, heading, quote, table, definition) could begin here.
  bool lineStart = true;
  // The line began with what could be a list's number and nothing else has
  // come since: digits, one letter, or roman numerals. A '.' or ')' now
  // would make it one.
  bool inFirstWord = false;
  int firstWordLength = 0;
  bool firstWordDigits = false;
  bool firstWordRoman = false;
  // The last byte written: what a '-', '.', ':' or '(' follows.
  unsigned char last = 0;

  // Markup of the writer's own (a delimiter, a reference) was written.
  void After(unsigned char lastByte) {
    lineStart = false;
    inFirstWord = false;
    firstWordLength = 0;
    last = lastByte;
  }
};

// The most bytes that EscapeMarkdown writes for count bytes of text.
constexpr std::size_t EscapedRoom(std::size_t count) {
  return 2 * count;
}

// Writes text (UTF-8 without controls) to out, which has room for
// EscapedRoom(text.size()) bytes, and moves at past it; returns the number
// of bytes written. A blank is written as it is: what blanks mean at a
// line's start or end is the writer's affair.
std::size_t EscapeMarkdown(Bytes text, MarkdownPosition& at, unsigned char* out);

// The same for the leading bytes of text while the first word of a line
// lasts (at.lineStart or at.inFirstWord), up to a blank (it ends the word:
// at then says the word is past, and the blank is left to the caller) or a
// byte that is not printable ASCII; returns how many were taken and sets
// written to the bytes written for them.
std::size_t EscapeFirstWord(Bytes text, MarkdownPosition& at, unsigned char* out,
                            std::size_t& written);

// Where the text at p (three bytes of it readable) begins a line with a
// word of letters that no list number could be (two letters, not both
// roman numerals, or three of which only the third is not one): nothing of
// it needs a backslash and at is moved past the word's start; true. Else
// false, and at is as it was.
inline bool PassLetterWord(const unsigned char* p, MarkdownPosition& at) {
  // Letters as their place in the alphabet, and the roman numerals among
  // them: c d i l m v x.
  constexpr std::uint32_t kRomanLetters =
      1u << 2 | 1u << 3 | 1u << 8 | 1u << 11 | 1u << 12 | 1u << 21 | 1u << 23;
  const auto place = [](unsigned char c) { return static_cast<unsigned>((c | 0x20) - 'a'); };
  const unsigned a = place(p[0]);
  const unsigned b = place(p[1]);
  if (a >= 26 || b >= 26) return false;
  if ((kRomanLetters >> a & kRomanLetters >> b & 1u) != 0) {
    const unsigned c = place(p[2]);
    if (c >= 26 || (kRomanLetters >> c & 1u) != 0) return false;
  }
  at.lineStart = false;
  at.inFirstWord = false;
  return true;
}

#if defined(__SSE2__)
// Bit k set where byte k of v is not plain text once the first word of a
// line is past: every byte but a letter, a digit, a blank, ',' and '/', and
// a '.' or '-' only after the same byte (prev: the bytes in front of those
// of v). Every byte that may need a backslash is flagged, and every byte
// that is not printable ASCII.
inline std::uint32_t MarkupLook16(__m128i v, __m128i prev) {
  // x in [lo, lo + span]: moved so that lo is the least signed byte, x is
  // below that plus span + 1.
  const auto within = [](__m128i x, int lo, int span) {
    const __m128i t = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - lo)));
    return _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(-128 + span + 1)), t);
  };
  const __m128i letter = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z' - 'a');
  const __m128i figure = within(v, ',', '9' - ',');  // , - . / and the digits
  const __m128i plain =
      _mm_or_si128(_mm_or_si128(letter, figure), _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
  // An ellipsis or a dash that smart punctuation would make.
  const __m128i pair = _mm_and_si128(within(v, '-', 1), _mm_cmpeq_epi8(v, prev));
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(plain, _mm_set1_epi8(-1)), pair)));
}
#endif

}  // namespace talvo::md

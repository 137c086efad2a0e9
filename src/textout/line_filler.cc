#include "textout/line_filler.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "textutil/byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvo::text {

namespace {

// A line keeps at least this many columns for its text, however far in its
// indent would put it.
constexpr int kLeastColumns = 20;

constexpr int kTabColumns = 5;

// The characters of UTF-8 text: its bytes less those that go on a
// character (10xxxxxx), counted eight at a time; ASCII text, the most of
// it, is only looked at.
int Columns(Bytes utf8) {
  const unsigned char* p = utf8.data();
  const std::size_t n = utf8.size();
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  std::uint64_t high = 0;  // the top bits of the bytes looked at
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + k, 8);
    high |= w;
  }
  if (n - k >= 4) {
    // The four from k and the four at the end, which may overlap.
    std::uint32_t w, v;
    std::memcpy(&w, p + k, 4);
    std::memcpy(&v, p + n - 4, 4);
    high |= w | v;
  } else {
    for (std::size_t j = k; j < n; ++j) high |= p[j];
  }
  if ((high & kHigh) == 0) return static_cast<int>(n);
  std::size_t following = 0;
  for (k = 0; k + 8 <= n; k += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + k, 8);
    // One bit a following byte, summed over the eight by a multiply.
    const std::uint64_t ones = (w & ~(w << 1) & kHigh) >> 7;
    following += static_cast<std::size_t>((ones * std::uint64_t{0x0101010101010101}) >> 56);
  }
  for (; k < n; ++k) following += (p[k] & 0xC0) == 0x80;
  return static_cast<int>(n - following);
}

// Whether utf8 is a lead byte and the bytes that go on it.
bool OneCharacter(Bytes utf8) {
  for (std::size_t k = 1; k < utf8.size(); ++k) {
    if ((utf8[k] & 0xC0) != 0x80) return false;
  }
  return true;
}

// Where the last blank of text ends (the place behind it), or 0 when it
// holds none: eight bytes at a time from the end.
std::size_t LastBlankEnd(Bytes text) {
  const unsigned char* p = text.data();
  std::size_t end = text.size();
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  while (end >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p + end - 8, 8);
    const std::uint64_t x = w ^ 0x2020202020202020u;
    // The top bit of each byte that is a blank, and of no other.
    const std::uint64_t blanks = ~(((x & kLow7) + kLow7) | x | kLow7);
    if (blanks != 0) {
      // The blank nearest the end: the highest byte in memory order.
      const int byte = std::endian::native == std::endian::little
                           ? (63 - std::countl_zero(blanks)) / 8
                           : 7 - std::countr_zero(blanks) / 8;
      return end - 8 + static_cast<std::size_t>(byte) + 1;
    }
    end -= 8;
  }
  while (end > 0 && p[end - 1] != ' ') --end;
  return end;
}

// Most runs of blanks are one blank or none.
void PutBlanks(unsigned char* at, std::size_t n) {
  if (n == 1) {
    *at = ' ';
  } else if (n > 1) {
    std::memset(at, ' ', n);
  }
}

int IndentWithin(int indent, int right) {
  if (indent < 0) return 0;
  return indent > right - kLeastColumns ? (right > kLeastColumns ? right - kLeastColumns : 0)
                                        : indent;
}

// The bits below bit n, n at most 64.
constexpr std::uint64_t BitsBelow(std::size_t n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

int HighestBit(std::uint64_t bits) {
  return 63 - std::countl_zero(bits);
}

int LowestBit(std::uint64_t bits) {
  return std::countr_zero(bits);
}

// Copies n bytes of a run to out, which has room for n + 15: whole sixteens
// where readable lets them be read.
void CopyRun(unsigned char* out, const unsigned char* p, std::size_t n, std::size_t readable) {
#if defined(__SSE2__)
  if (readable >= ((n + 15) & ~std::size_t{15})) {
    for (std::size_t k = 0; k < n; k += 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)));
    }
    return;
  }
#endif
  (void)readable;
  CopyBytes(out, p, n);
}

}  // namespace

void LineFiller::Start(int first, int left, int right, bool centred) {
  right_ = right < kLeastColumns ? kLeastColumns : (right > kMaxColumns ? kMaxColumns : right);
  first_ = IndentWithin(first, right_);
  left_ = IndentWithin(left, right_);
  centred_ = centred;
  firstLine_ = true;
  indent_ = first_;
  lineSize_ = 0;
  lineColumn_ = indent_;
  blanks_ = 0;
  wordSize_ = 0;
  wordColumns_ = 0;
}

void LineFiller::AppendBlanksToLine(int count) {
  const std::size_t room = kLineBytes - lineSize_;
  const std::size_t n =
      static_cast<std::size_t>(count) < room ? static_cast<std::size_t>(count) : room;
  PutBlanks(buf_ + lineSize_, n);
  lineSize_ += n;
}

void LineFiller::StartWord() {
  wordLead_ = LeadingBlanks();
  const std::size_t room = kLineBytes - lineSize_;
  const auto lead = static_cast<std::size_t>(wordLead_);
  const std::size_t n = lead < room ? lead : room;
  PutBlanks(buf_ + lineSize_, n);
  wordAt_ = lineSize_ + n;
}

void LineFiller::AppendToLine(Bytes bytes) {
  const std::size_t room = kLineBytes - lineSize_;
  const std::size_t n = bytes.size() < room ? bytes.size() : room;
  CopyBytes(buf_ + lineSize_, bytes.data(), n);
  lineSize_ += n;
}

void LineFiller::Word(Bytes utf8) {
  // Most pieces fit on the line whole.
  const int columns = Columns(utf8);
  if (Column() + columns <= right_ && wordSize_ + utf8.size() <= kLineBytes) {
    AppendToWord(utf8);
    wordColumns_ += columns;
    return;
  }
  for (std::size_t i = 0; i < utf8.size();) {
    // One character: its lead byte and what follows it.
    std::size_t n = 1;
    while (i + n < utf8.size() && (utf8[i + n] & 0xC0) == 0x80) ++n;
    if (Column() + 1 > right_) {
      if (lineSize_ != 0) BreakLine();
      if (Column() + 1 > right_ && wordSize_ != 0) {
        // A word longer than a line is cut at the edge.
        PutLine(WordBytes(), wordColumns_);
        wordSize_ = 0;
        wordColumns_ = 0;
        blanks_ = 0;
        lineColumn_ += left_ - indent_;
        indent_ = left_;
        firstLine_ = false;
      }
    }
    AppendToWord(utf8.subspan(i, n));
    ++wordColumns_;
    i += n;
  }
}

void LineFiller::Text(Bytes utf8) {
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  if (n <= 4 && utf8[0] >= 0xC0 && OneCharacter(utf8)) {
    // Most text that is not ASCII comes a character at a time.
    Char(utf8);
    return;
  }
  while (i < n) {
    if (utf8[i] == ' ') {
      Blank();
      ++i;
      continue;
    }
    // The end of the word at i, found only where it is needed.
    auto wordEnd = [utf8, i, n] {
      std::size_t e = i;
      while (e < n && utf8[e] != ' ') ++e;
      return e;
    };
    if (wordSize_ != 0) {
      // The word that the last text began goes on.
      const std::size_t e = wordEnd();
      Word(utf8.subspan(i, e - i));
      i = e;
      continue;
    }
    // As much as fits goes onto the line at once, up to its last blank.
    const int lead = LeadingBlanks();
    const int room = right_ - lineColumn_ - lead;
    std::size_t k = i;
    std::size_t fit = i;  // [i, fit) fits and ends before a blank
    bool ascii = false;   // [i, k) is ASCII, a column a byte
    if (room >= 0 && n - i <= static_cast<std::size_t>(room)) {
      k = n;  // no more characters than bytes
    } else if (const std::size_t line = static_cast<std::size_t>(room) + 1;
               room >= 0 && PrintableAsciiSpan(utf8.data() + i, line) == line) {
      // ASCII, a column a byte: the line ends before the character at
      // i + room, at the last blank up to there.
      k = i + static_cast<std::size_t>(room);
      ascii = true;
      for (std::size_t b = k; b > i; --b) {
        if (utf8[b] == ' ') {
          fit = b;
          break;
        }
      }
    } else {
      int columns = 0;
      for (; k < n; ++k) {
        const unsigned char c = utf8[k];
        const bool starts = (c & 0xC0) != 0x80;
        fit = c == ' ' ? k : fit;
        if (starts && columns >= room) break;
        columns += starts;
      }
    }
    if (k == n) {
      // All of it fits: the last word may go on in the next text.
      const std::size_t last = i + LastBlankEnd(utf8.subspan(i));
      if (last == i) {
        Word(utf8.subspan(i));
        return;
      }
      fit = last;
    } else if (fit == i) {
      // Not one word fits: a new line, or a word longer than one cut at the edge.
      if (lineSize_ != 0) {
        BreakLine();
      } else {
        const std::size_t e = wordEnd();
        Word(utf8.subspan(i, e - i));
        i = e;
      }
      continue;
    }
    std::size_t headEnd = fit;
    while (headEnd > i && utf8[headEnd - 1] == ' ') --headEnd;
    Bytes head = utf8.subspan(i, headEnd - i);
    AppendBlanksToLine(lead);
    AppendToLine(head);
    lineColumn_ += lead + (ascii ? static_cast<int>(head.size()) : Columns(head));
    blanks_ = static_cast<int>(fit - headEnd);
    i = fit;
    if (k < n) {
      // The blanks where the line breaks go with it.
      BreakLine();
      while (i < n && utf8[i] == ' ') ++i;
    } else if (i < n) {
      // The last word fits as well and may go on in the next text.
      Word(utf8.subspan(i));
      return;
    }
  }
}

#if defined(__SSE2__)
namespace {

// Bit k set where byte k of v is a blank.
inline std::uint32_t Blanks(__m128i v) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
}

}  // namespace
#endif

inline LineFiller::Place LineFiller::Where() const {
  // The run goes on from the word waiting, or from the line and the blanks
  // after it, where they stand.
  const bool inWord = wordSize_ != 0;
  const bool stand = lineSize_ != 0 || firstLine_;
  const int pending = stand ? blanks_ : 0;
  return {lineColumn_ + pending + wordColumns_, inWord ? 0 : pending,
          inWord ? wordAt_ + wordSize_ : lineSize_, !stand && !inWord};
}

inline void LineFiller::Settle(std::size_t n, std::uint64_t blanks, std::uint64_t chars, int column,
                               int lead, std::size_t at, bool waits) {
  const auto last = static_cast<std::size_t>(HighestBit(chars));
  if (last + 1 != n) {
    // It ends in blanks: all before them joins the line.
    lineSize_ = at + last + 1;
    lineColumn_ = column + static_cast<int>(last) + 1;
    blanks_ = static_cast<int>(n - last - 1);
    wordSize_ = 0;
    wordColumns_ = 0;
    return;
  }
  if (blanks == 0) {
    // One word, or more of the word waiting.
    if (!waits) {
      wordLead_ = lead;
      wordAt_ = at;
    }
    wordSize_ += n;
    wordColumns_ += static_cast<int>(n);
    return;
  }
  // The line goes on to the blanks in front of the last word, which waits.
  const auto lastBlank = static_cast<std::size_t>(HighestBit(blanks));
  const std::uint64_t charsBefore = chars & BitsBelow(lastBlank);
  const std::size_t lineEnd =
      charsBefore == 0 ? 0 : static_cast<std::size_t>(HighestBit(charsBefore)) + 1;
  if (lineEnd > 0 || waits) {
    lineSize_ = at + lineEnd;
    lineColumn_ = column + static_cast<int>(lineEnd);
    blanks_ = static_cast<int>(lastBlank + 1 - lineEnd);
  } else {
    // Blanks only in front of it: they join those waiting.
    blanks_ += static_cast<int>(lastBlank + 1);
  }
  wordLead_ = blanks_;
  wordAt_ = at + lastBlank + 1;
  wordSize_ = n - lastBlank - 1;
  wordColumns_ = static_cast<int>(wordSize_);
}

// Most runs end within their first 48 bytes and fit on the line where it
// stands: they are placed here, all else in LongRun and AsciiRun.
std::size_t LineFiller::PrintableRun(const unsigned char* p, std::size_t readable) {
#if defined(__SSE2__)
  if (readable < 32) [[unlikely]]
    return LongRun(p, readable);
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  std::uint64_t ends = byte_scan::PrintableEnds16(v);
  std::uint64_t blanks = Blanks(v);
  __m128i x = w;  // the third sixteen, where a run goes on past 32 bytes
  if (ends == 0) {
    // The next sixteens, where most longer runs end.
    ends = std::uint64_t{byte_scan::PrintableEnds16(w)} << 16;
    blanks |= std::uint64_t{Blanks(w)} << 16;
    if (ends == 0) {
      if (readable < 48) return LongRun(p, readable);
      x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
      ends = std::uint64_t{byte_scan::PrintableEnds16(x)} << 32;
      blanks |= std::uint64_t{Blanks(x)} << 32;
      if (ends == 0) return LongRun(p, readable);
    }
  }
  const auto n = static_cast<std::size_t>(std::countr_zero(ends));
  const std::uint64_t run = (ends & -ends) - 1;
  blanks &= run;
  const std::uint64_t chars = ~blanks & run;
  if (chars == 0) [[unlikely]] {
    // Blanks only: where the line may break.
    CommitWord();
    blanks_ += static_cast<int>(n);
    return n;
  }
  if (wordSize_ != 0) {
    // Most runs go on with the word waiting, no blank in front of them; the
    // blanks in front of the word stand as they came.
    const int column = lineColumn_ + wordLead_ + wordColumns_;
    const std::size_t at = wordAt_ + wordSize_;
    if (column + HighestBit(chars) >= right_ || at + n > kLineBytes) [[unlikely]] {
      return AsciiRun(p, n, blanks, readable);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(buf_ + at), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(buf_ + at + 16), w);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(buf_ + at + 32), x);
    Settle(n, blanks, chars, column, 0, at, true);
    return n;
  }
  // A new word, behind the line and the blanks after it where they stand.
  const bool stand = lineSize_ != 0 || firstLine_;
  const int lead = stand ? blanks_ : 0;
  const int column = lineColumn_ + lead;
  const std::size_t from = lineSize_;
  const std::size_t at = from + static_cast<std::size_t>(lead);
  if (((blanks & 1) != 0 && !stand) || column + HighestBit(chars) >= right_ || lead > 16 ||
      at + n > kLineBytes) [[unlikely]] {
    return AsciiRun(p, n, blanks, readable);
  }
  // The lead in sixteen blanks, the run in its three sixteens, which the
  // line's buffer has room for behind it.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(buf_ + from), _mm_set1_epi8(' '));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(buf_ + at), v);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(buf_ + at + 16), w);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(buf_ + at + 32), x);
  Settle(n, blanks, chars, column, lead, at, false);
  return n;
#else
  return LongRun(p, readable);
#endif
}

std::size_t LineFiller::LongRun(const unsigned char* p, std::size_t readable) {
  std::size_t n = 0;
  std::uint64_t blanks = 0;
#if defined(__SSE2__)
  if (readable >= 16) {
    // Sixteen bytes at a time: where the run ends and where its blanks
    // stand.
    for (std::size_t k = 0;; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      const std::uint32_t ends = byte_scan::PrintableEnds16(v);
      blanks |= std::uint64_t{Blanks(v)} << k;
      if (ends != 0) {
        n = k + static_cast<std::size_t>(__builtin_ctz(ends));
        break;
      }
      if (k + 16 == kRunBytes || k + 32 > readable) {
        n = k + 16;
        break;
      }
    }
    blanks &= BitsBelow(n);
  } else
#endif
  {
    n = PrintableAsciiSpan(p, readable < kRunBytes ? readable : kRunBytes);
    for (std::size_t k = 0; k < n; ++k) blanks |= std::uint64_t{p[k] == ' '} << k;
  }
  if (n < readable && p[n] >= 0x20 && p[n] < 0x7F) {
    // The run goes on: it is taken up to its last blank, so that a word
    // longer than a line is cut where the whole run would cut it.
    if (blanks == 0) {
      const std::size_t whole = n + PrintableAsciiSpan(p + n, readable - n);
      Text(Bytes(p, whole));
      return whole;
    }
    n = static_cast<std::size_t>(HighestBit(blanks)) + 1;
  }
  return AsciiRun(p, n, blanks, readable);
}

std::size_t LineFiller::AsciiRun(const unsigned char* p, std::size_t n, std::uint64_t blanks,
                                 std::size_t readable) {
  const std::size_t taken = n;
  while (n > 0) {
    const std::uint64_t chars = ~blanks & BitsBelow(n);
    if (chars == 0) {
      CommitWord();
      blanks_ += static_cast<int>(n);
      break;
    }
    const Place place = Where();
    if ((blanks & 1) != 0 && place.drops) {
      // Blanks where a line broke are dropped.
      const auto b = static_cast<std::size_t>(LowestBit(chars));
      blanks_ += static_cast<int>(b);
      p += b;
      n -= b;
      readable -= b;
      blanks >>= b;
      continue;
    }
    const int column = place.column;
    const int lead = place.lead;
    const std::size_t from = place.from;
    const std::size_t at = from + static_cast<std::size_t>(lead);
    // Characters from room on stand at the right edge or beyond.
    const int room = right_ - column;
    const std::uint64_t late =
        room <= 0 ? chars : chars & ~BitsBelow(static_cast<std::size_t>(room));
    if (late == 0) {
      if (at + n > kLineBytes) {
        // A line of more bytes than it may hold is cut where the line is.
        Text(Bytes(p, n));
      } else {
        const bool waits = wordSize_ != 0;
        PutBlanks(buf_ + from, static_cast<std::size_t>(lead));
        CopyRun(buf_ + at, p, n, readable);
        Settle(n, blanks, chars, column, lead, at, waits);
      }
      break;
    }
    // The word of the first character that does not fit, and what fits in
    // front of it.
    const auto first = static_cast<std::size_t>(LowestBit(late));
    const std::uint64_t blanksBefore = blanks & BitsBelow(first);
    std::size_t start = 0;
    if (blanksBefore != 0) {
      start = static_cast<std::size_t>(HighestBit(blanksBefore)) + 1;
      const std::uint64_t charsBefore = chars & BitsBelow(start);
      if (charsBefore != 0 && at + start <= kLineBytes) {
        // The line ends in front of the blanks before that word, which
        // begins the next line.
        PutBlanks(buf_ + from, static_cast<std::size_t>(lead));
        CopyRun(buf_ + at, p, start, readable);
        const auto lineEnd = static_cast<std::size_t>(HighestBit(charsBefore)) + 1;
        lineSize_ = at + lineEnd;
        lineColumn_ = column + static_cast<int>(lineEnd);
        wordSize_ = 0;
        wordColumns_ = 0;
        BreakLine();
        p += start;
        n -= start;
        readable -= start;
        blanks >>= start;
        // Most of the rest fits on the new line: its first byte is a
        // character at left_.
        const std::uint64_t rest = chars >> start;
        if (left_ + HighestBit(rest) < right_ && n <= kLineBytes) {
          CopyRun(buf_, p, n, readable);
          Settle(n, blanks, rest, left_, 0, 0, false);
          break;
        }
        continue;
      }
      if (charsBefore == 0) {
        CommitWord();
        blanks_ += static_cast<int>(start);
      } else {
        Text(Bytes(p, start));
      }
    }
    const std::uint64_t blanksAfter = blanks & ~BitsBelow(first);
    const std::size_t end = blanksAfter == 0 ? n : static_cast<std::size_t>(LowestBit(blanksAfter));
    PlaceWordPastEdge(p + start, end - start);
    p += end;
    n -= end;
    readable -= end;
    blanks = end >= 64 ? 0 : blanks >> end;
  }
  return taken;
}

void LineFiller::PlaceWordPastEdge(const unsigned char* p, std::size_t n) {
  const int columns = static_cast<int>(n);
  if (lineSize_ != 0 && wordSize_ == 0) {
    // A word that begins here begins the next line, a word longer than a
    // line is cut there.
    BreakLine();
    if (left_ + columns > right_ || n > kLineBytes) {
      Word(Bytes(p, n));
      return;
    }
    wordLead_ = 0;
    wordAt_ = 0;
  } else if (lineSize_ != 0 && left_ + wordColumns_ + columns <= right_ &&
             wordSize_ + n <= kLineBytes) {
    // The word waiting goes on at the next line's start.
    BreakLine();
  } else {
    Word(Bytes(p, n));
    return;
  }
  CopyBytes(buf_ + wordAt_ + wordSize_, p, n);
  wordSize_ += n;
  wordColumns_ += columns;
}

void LineFiller::Blank() {
  CommitWord();
  ++blanks_;
}

void LineFiller::BlanksTo(int column) {
  CommitWord();
  int n = column - Column();
  blanks_ += n < 1 ? 1 : n;
}

void LineFiller::Tab() {
  CommitWord();
  int column = Column();
  blanks_ += kTabColumns - column % kTabColumns;
}

void LineFiller::CommitWord() {
  if (wordSize_ == 0) return;
  // The word and the blanks in front of it stand where the line goes on
  // already (blanks where a line broke are dropped; those that begin a
  // paragraph stay).
  lineColumn_ += wordLead_ + wordColumns_;
  blanks_ = 0;
  lineSize_ = wordAt_ + wordSize_ < kLineBytes ? wordAt_ + wordSize_ : kLineBytes;
  wordSize_ = 0;
  wordColumns_ = 0;
}

void LineFiller::BreakLine() {
  PutLine(LineBytes(), lineColumn_ - indent_);
  lineSize_ = 0;
  lineColumn_ = left_;
  blanks_ = 0;
  indent_ = left_;
  firstLine_ = false;
  if (wordSize_ != 0) {
    // The word waiting goes on at the next line's start, with no blank.
    std::memmove(buf_, buf_ + wordAt_, wordSize_);
    wordAt_ = 0;
    wordLead_ = 0;
  }
}

namespace {

// The most bytes of a line with its indent and its end.
constexpr std::size_t kOutBytes = LineFiller::kMaxColumns + 4 * LineFiller::kMaxColumns + 1;

// The indent, the text and the line end at line, which has room for
// kOutBytes and kCopySlack behind them; returns the end.
unsigned char* FillLine(unsigned char* line, Bytes text, std::size_t blanks) {
#if defined(__SSE2__)
  // Whole sixteens, the last of each reaching past its end: the text's
  // buffer has room behind it, and so has the line's.
  for (std::size_t k = 0; k < blanks; k += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + k), _mm_set1_epi8(' '));
  }
  for (std::size_t k = 0; k < text.size(); k += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + blanks + k),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + k)));
  }
#else
  std::memset(line, ' ', blanks);
  std::memcpy(line + blanks, text.data(), text.size());
#endif
  unsigned char* end = line + blanks + text.size();
  *end = '\n';
  return end + 1;
}

// A line put to a sink that is not a stream: through a stage of its own.
[[gnu::noinline]] void PutStaged(events::ByteSink& out, Bytes text, std::size_t blanks) {
  unsigned char stage[kOutBytes + kCopySlack];
  const unsigned char* end = FillLine(stage, text, blanks);
  out.Put(Bytes(stage, static_cast<std::size_t>(end - stage)));
}

}  // namespace

void LineFiller::PutLine(Bytes text, int columns) {
  int indent = indent_;
  if (centred_) {
    int room = right_ - left_ - columns;
    indent = left_ + (room > 0 ? room / 2 : 0);
  }
  // The indent, the text and the line end go to the sink at once.
  const auto blanks = static_cast<std::size_t>(indent);
  if (direct_ == nullptr) {
    PutStaged(*out_, text, blanks);
    return;
  }
  direct_->Commit(FillLine(direct_->Reserve(kOutBytes + kCopySlack), text, blanks));
}

void LineFiller::Finish() {
  CommitWord();
  if (lineSize_ != 0 || firstLine_) PutLine(LineBytes(), lineColumn_ - indent_);
  lineSize_ = 0;
  lineColumn_ = first_;
  blanks_ = 0;
  firstLine_ = true;
  indent_ = first_;
}

}  // namespace talvo::text

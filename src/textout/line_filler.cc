#include "textout/line_filler.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "textutil/byte_scan.h"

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

}  // namespace

void LineFiller::Start(int first, int left, int right, bool centred) {
  right_ = right < kLeastColumns ? kLeastColumns : (right > kMaxColumns ? kMaxColumns : right);
  first_ = IndentWithin(first, right_);
  left_ = IndentWithin(left, right_);
  centred_ = centred;
  firstLine_ = true;
  indent_ = first_;
  lineSize_ = 0;
  columns_ = 0;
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
    const int room = right_ - indent_ - columns_ - lead;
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
    columns_ += lead + (ascii ? static_cast<int>(head.size()) : Columns(head));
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
  columns_ += wordLead_ + wordColumns_;
  blanks_ = 0;
  lineSize_ = wordAt_ + wordSize_ < kLineBytes ? wordAt_ + wordSize_ : kLineBytes;
  wordSize_ = 0;
  wordColumns_ = 0;
}

void LineFiller::BreakLine() {
  PutLine(LineBytes(), columns_);
  lineSize_ = 0;
  columns_ = 0;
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

void LineFiller::PutLine(Bytes text, int columns) {
  int indent = indent_;
  if (centred_) {
    int room = right_ - left_ - columns;
    indent = left_ + (room > 0 ? room / 2 : 0);
  }
  // The indent, the text and the line end go to the sink at once.
  constexpr std::size_t kOutBytes = kMaxColumns + kLineBytes + 1;
  const auto blanks = static_cast<std::size_t>(indent);
  const std::size_t size = blanks + text.size() + 1;
  unsigned char stage[kOutBytes];
  unsigned char* line = direct_ != nullptr ? direct_->Reserve(kOutBytes) : stage;
  std::memset(line, ' ', blanks);
  std::memcpy(line + blanks, text.data(), text.size());
  line[size - 1] = '\n';
  if (direct_ != nullptr) {
    direct_->Commit(line + size);
  } else {
    out_->Put(Bytes(line, size));
  }
}

void LineFiller::Finish() {
  CommitWord();
  if (lineSize_ != 0 || firstLine_) PutLine(LineBytes(), columns_);
  lineSize_ = 0;
  columns_ = 0;
  blanks_ = 0;
  firstLine_ = true;
  indent_ = first_;
}

}  // namespace talvo::text

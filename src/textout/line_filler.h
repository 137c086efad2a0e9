// Lines filled word by word to a width, as a word processor fills them: a
// paragraph's first line starts at one column, the others at another, and a
// line breaks at the last blank that lets it stay within the right edge (a
// word longer than a whole line is cut at the edge). Blanks at a break are
// dropped. A line is held in a fixed buffer and goes to the sink whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "events/output_stream.h"
#include "textutil/byte_scan.h"
#include "textutil/counted_string.h"

namespace talvo::text {

class LineFiller {
 public:
  // Columns of a line: the text is cut to this many whatever its indent.
  static constexpr int kMaxColumns = 250;

  // direct: out itself, when it is a stream, so that lines are written
  // straight into its buffer.
  explicit LineFiller(events::ByteSink& out, events::OutputStream* direct = nullptr)
      : out_(&out), direct_(direct) {}

  // A new paragraph: its first line at column first (0-based), the others
  // at left, no character at column right or beyond; centred: each line
  // stands in the middle between left and right.
  void Start(int first, int left, int right, bool centred);
  // Characters that stay together on one line (UTF-8, no blank).
  void Word(Bytes utf8);
  // One character (UTF-8, not a blank) that stays with the word around it,
  // as Word takes it.
  void Char(Bytes utf8) {
    if (Column() < right_ && wordSize_ + utf8.size() <= kLineBytes) {
      AppendToWord(utf8);
      ++wordColumns_;
      return;
    }
    Word(utf8);
  }
  // Words and the blanks between them (UTF-8).
  void Text(Bytes utf8);
  // Printable ASCII from p, whose first byte is one, up to the first byte
  // among the readable ones that is not: the run, or a leading part of it,
  // is taken as Text takes it; returns how many bytes were taken (at least
  // one).
  std::size_t PrintableRun(const unsigned char* p, std::size_t readable);
  // A blank: where the line may break.
  void Blank();
  // Blanks up to column, at least one: where the line may break.
  void BlanksTo(int column);
  // Blanks up to the next tab stop, every five columns.
  void Tab();
  // The paragraph's last line goes out; an empty paragraph is an empty line.
  void Finish();

 private:
  // The most bytes a line holds, and a word; what would pass it is cut.
  static constexpr std::size_t kLineBytes = 4 * kMaxColumns;
  // The most bytes of a printable run taken at once: one bit each.
  static constexpr std::size_t kRunBytes = 64;

  // Blanks that stand: those where a line broke do not.
  int LeadingBlanks() const { return lineSize_ != 0 || firstLine_ ? blanks_ : 0; }
  // The column where the next character would stand.
  int Column() const { return lineColumn_ + LeadingBlanks() + wordColumns_; }
  void BreakLine();
  void CommitWord();
  // Whether blanks in front of the next word stand: not where a line broke.
  bool LeadingBlanksStand() const { return lineSize_ != 0 || firstLine_ || wordSize_ != 0; }
  // A run that is longer than 48 bytes or may not be read as 32 at once.
  [[gnu::noinline]] std::size_t LongRun(const unsigned char* p, std::size_t readable);
  // The ASCII run at p (n bytes, at most kRunBytes; readable of them may be
  // read), blanks: its blanks, byte k in bit k; returns n.
  [[gnu::noinline]] std::size_t AsciiRun(const unsigned char* p, std::size_t n,
                                         std::uint64_t blanks, std::size_t readable);
  // Where a run goes on: the column of its first byte, the blanks in front
  // of it to write at from in the buffer; drops: blanks that begin it are
  // dropped.
  struct Place {
    int column;
    int lead;
    std::size_t from;
    bool drops;
  };
  Place Where() const;
  // The state after the run is placed: n bytes at at in the buffer, from
  // column, lead blanks in front of them placed too; waits: it goes on
  // with the word waiting (the caller knows, where the stores of the run
  // would make the compiler look again).
  [[gnu::always_inline]] void Settle(std::size_t n, std::uint64_t blanks, std::uint64_t chars,
                                     int column, int lead, std::size_t at, bool waits);
  // An ASCII word that does not fit where the line stands.
  void PlaceWordPastEdge(const unsigned char* p, std::size_t n);
  Bytes LineBytes() const { return Bytes(buf_, lineSize_); }
  Bytes WordBytes() const { return Bytes(buf_ + wordAt_, wordSize_); }
  // Onto the line, with no word waiting.
  void AppendBlanksToLine(int count);
  void AppendToLine(Bytes bytes);
  void AppendToWord(Bytes bytes) {
    if (wordSize_ == 0) StartWord();
    const std::size_t room = kLineBytes - wordSize_;
    const std::size_t n = bytes.size() < room ? bytes.size() : room;
    CopyBytes(buf_ + wordAt_ + wordSize_, bytes.data(), n);
    wordSize_ += n;
  }
  // The blanks in front of a word stand as they would on the line.
  void StartWord();
  void PutLine(Bytes text, int columns);

  events::ByteSink* out_;
  events::OutputStream* direct_;
  int first_ = 0;
  int left_ = 0;
  int right_ = 0;
  bool centred_ = false;
  bool firstLine_ = true;
  int indent_ = 0;  // of the line being filled
  // The line so far, the blanks after it, and the word being gathered,
  // which stands behind the line and the blanks in front of it (wordLead
  // of them, where they stand) until it joins the line or moves to the
  // next.
  // (kCopySlack behind it: a line or a word is read in whole sixteens.)
  unsigned char buf_[2 * kLineBytes + kCopySlack];
  std::size_t lineSize_ = 0;
  int lineColumn_ = 0;  // behind the line's last character, its indent counted
  int blanks_ = 0;
  std::size_t wordAt_ = 0;
  std::size_t wordSize_ = 0;
  int wordLead_ = 0;
  int wordColumns_ = 0;
};

}  // namespace talvo::text

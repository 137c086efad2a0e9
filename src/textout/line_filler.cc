#include "textout/line_filler.h"

namespace talvo::text {

namespace {

// A line keeps at least this many columns for its text, however far in its
// indent would put it.
constexpr int kLeastColumns = 20;

constexpr int kTabColumns = 5;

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
  line_.Clear();
  columns_ = 0;
  blanks_ = 0;
  word_.Clear();
  wordColumns_ = 0;
}

void LineFiller::Word(Bytes utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    // One character: its lead byte and what follows it.
    std::size_t n = 1;
    while (i + n < utf8.size() && (utf8[i + n] & 0xC0) == 0x80) ++n;
    if (Column() + 1 > right_) {
      if (!line_.empty()) BreakLine();
      if (Column() + 1 > right_ && !word_.empty()) {
        // A word longer than a line is cut at the edge.
        PutLine(word_.bytes(), wordColumns_);
        word_.Clear();
        wordColumns_ = 0;
        blanks_ = 0;
        indent_ = left_;
        firstLine_ = false;
      }
    }
    word_.Append(utf8.subspan(i, n));
    ++wordColumns_;
    i += n;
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
  if (word_.empty()) return;
  // Blanks where a line broke are dropped; those that begin a paragraph stay.
  if (!line_.empty() || firstLine_) {
    for (int i = 0; i < blanks_; ++i) line_.Append(' ');
    columns_ += blanks_;
  }
  blanks_ = 0;
  line_.Append(word_.bytes());
  columns_ += wordColumns_;
  word_.Clear();
  wordColumns_ = 0;
}

void LineFiller::BreakLine() {
  PutLine(line_.bytes(), columns_);
  line_.Clear();
  columns_ = 0;
  blanks_ = 0;
  indent_ = left_;
  firstLine_ = false;
}

void LineFiller::PutLine(Bytes text, int columns) {
  int indent = indent_;
  if (centred_) {
    int room = right_ - left_ - columns;
    indent = left_ + (room > 0 ? room / 2 : 0);
  }
  CountedString<kMaxCapacity> out;
  for (int i = 0; i < indent; ++i) out.Append(' ');
  out.Append(text);
  out.Append('\n');
  out_->Put(out.bytes());
}

void LineFiller::Finish() {
  CommitWord();
  if (!line_.empty() || firstLine_) PutLine(line_.bytes(), columns_);
  line_.Clear();
  columns_ = 0;
  blanks_ = 0;
  firstLine_ = true;
  indent_ = first_;
}

}  // namespace talvo::text

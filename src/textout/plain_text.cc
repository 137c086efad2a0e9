#include "textout/plain_text.h"

#include "textutil/integer.h"

namespace talvo::text {

namespace {

constexpr int kTabColumns = 5;

// "[n]", the mark of a note.
CountedString<16> NoteMark(std::int32_t ordinal) {
  CountedString<16> mark;
  mark.Append('[');
  mark.Append(DecimalText(ordinal));
  mark.Append(']');
  return mark;
}

}  // namespace

PlainText::PlainText(platform::FileHandle out, const char32_t* cp437)
    : out_(out),
      cp437_(out_, cp437),
      inCp437_(cp437 != nullptr),
      text_(inCp437_ ? static_cast<events::ByteSink&>(cp437_) : out_),
      mainFiller_(text_, inCp437_ ? nullptr : &out_),
      noteFiller_(notes_) {}

void PlainText::StartBlock(const events::Block& block) {
  LineFiller& f = *filler_;
  const bool heading = block.Kind == events::BlockKind::Heading;
  f.Start(block.FirstLine * kTabColumns, block.Left * kTabColumns,
          kColumns - block.Right * kTabColumns, block.Centred);
  if (inNote_ && !noteStarted_) {
    // A note's first block begins with its mark; notes stand apart by an
    // empty line.
    if (!notes_.Empty()) notes_.Put("\n");
    f.Word(NoteMark(note_).bytes());
    f.Blank();
    noteStarted_ = true;
  }
  if (heading) {
    f.Word(block.Number.bytes());
    f.BlanksTo(block.TextStart * kTabColumns);
  }
}

void PlainText::EndBlock() {
  filler_->Finish();
}

void PlainText::Text(Bytes utf8) {
  filler_->Text(utf8);
}

void PlainText::SoftReturn(bool blank) {
  // The text is filled anew: a soft return is the blank it stands for.
  if (blank) filler_->Blank();
}

void PlainText::StartNote(std::int32_t ordinal) {
  mainFiller_.Word(NoteMark(ordinal).bytes());
  filler_ = &noteFiller_;
  inNote_ = true;
  note_ = ordinal;
  noteStarted_ = false;
}

void PlainText::EndNote() {
  if (!noteStarted_) {
    // A note without text keeps its mark in the list.
    if (!notes_.Empty()) notes_.Put("\n");
    CountedString<16> mark = NoteMark(note_);
    mark.Append('\n');
    notes_.Put(mark.bytes());
  }
  filler_ = &mainFiller_;
  inNote_ = false;
}

void PlainText::EndDocument() {
  if (!notes_.Empty()) {
    out_.Put("\n");
    notes_.MoveTo(text_);
  }
  if (inCp437_) cp437_.Finish();
  out_.Flush();
}

int PlainText::Error() const {
  return out_.Error() != 0 ? out_.Error() : notes_.Error();
}

}  // namespace talvo::text

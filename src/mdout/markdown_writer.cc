#include "mdout/markdown_writer.h"

#include <string_view>

#include "textutil/integer.h"

namespace talvo::md {

using events::Attribute;
using events::SpanOrder;

namespace {

// The spans' delimiters, in the order the spans nest.
constexpr std::string_view kOpen[] = {"**", "[", "^", "~"};
constexpr std::string_view kClose[] = {"**", "]{.underline}", "^", "~"};

// Superscript and subscript hold no blank and no line end: pandoc reads
// neither inside them. They close before one and open again after it.
constexpr unsigned kScripts =
    SpanOrder::Bit(Attribute::Superscript) | SpanOrder::Bit(Attribute::Subscript);
constexpr unsigned kSpansAcrossBlanks =
    SpanOrder::Bit(Attribute::Bold) | SpanOrder::Bit(Attribute::Underline);

// The lines of a note after its first stand four blanks in.
constexpr std::string_view kNoteIndent = "    ";
constexpr std::string_view kBlanks = "                                ";

// The deepest heading that Markdown has: ######.
constexpr int kAtxLevels = 6;

// A note's definition begins "[^n]:" and what follows.
Str255 NoteLabel(std::int32_t ordinal, std::string_view after) {
  Str255 label;
  label.Append(AsBytes("[^"));
  label.Append(DecimalText(ordinal));
  label.Append(AsBytes("]:"));
  label.Append(AsBytes(after));
  return label;
}

}  // namespace

MarkdownWriter::MarkdownWriter(events::ByteSink& text, events::ByteSink& notes) {
  mainStage_.out = &text;
  noteStage_.out = &notes;
  main_.stage = &mainStage_;
}

void MarkdownWriter::Drain(Stage& s) {
  if (s.used == 0) return;
  s.out->Put(Bytes(s.bytes, s.used));
  s.used = 0;
}

void MarkdownWriter::Flush() {
  Drain(mainStage_);
  Drain(noteStage_);
}

void MarkdownWriter::EmitEscapedLong(Flow& f, Bytes text) {
  Stage& s = *f.stage;
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    Bytes part = text.subspan(at, text.size() - at < kPiece ? text.size() - at : kPiece);
    if (EscapedRoom(part.size()) > kStageBytes - s.used) Drain(s);
    s.used += EscapeMarkdown(part, f.at, s.bytes + s.used);
  }
}

void MarkdownWriter::EmitManyBlanks(Flow& f, int count) {
  for (int n = count; n > 0;) {
    int k = n < static_cast<int>(kBlanks.size()) ? n : static_cast<int>(kBlanks.size());
    Emit(f, kBlanks.substr(0, static_cast<std::size_t>(k)));
    n -= k;
  }
  f.at.After(' ');
}

void MarkdownWriter::StartText() {
  main_.anyBlock = false;
  notesWritten_ = 0;
}

unsigned MarkdownWriter::Mask(const Flow& f) const {
  // A bold heading is bold already.
  return f.shape == Shape::BoldHeading ? SpanOrder::kAll & ~SpanOrder::Bit(Attribute::Bold)
                                       : SpanOrder::kAll;
}

void MarkdownWriter::CloseSpan(Flow& f, Attribute a) {
  std::string_view d = kClose[static_cast<int>(a)];
  Emit(f, d);
  f.at.After(static_cast<unsigned char>(d.back()));
}

void MarkdownWriter::OpenSpan(Flow& f, Attribute a) {
  std::string_view d = kOpen[static_cast<int>(a)];
  Emit(f, d);
  f.at.After(static_cast<unsigned char>(d.back()));
}

void MarkdownWriter::Begin(Flow& f) {
  if (f.note != 0) {
    if (!f.anyBlock) {
      if (notesWritten_ > 0) Emit(f, "\n");
      ++notesWritten_;
      Emit(f, NoteLabel(f.note, " ").bytes());
    } else {
      Emit(f, "\n");
      Emit(f, kNoteIndent);
    }
  } else if (f.anyBlock) {
    Emit(f, "\n");
  }
  f.anyBlock = true;
  f.started = true;
  f.at = MarkdownPosition();
  f.lineEmpty = true;
  if (f.shape == Shape::Paragraph) return;

  if (f.shape == Shape::Atx) {
    Emit(f, std::string_view("######", static_cast<std::size_t>(f.level + 1)));
    Emit(f, " ");
    f.at.After(' ');
  } else {
    Emit(f, "**");
    f.at.After('*');
  }
  EmitEscaped(f, f.number.bytes());
  f.lineEmpty = false;
  f.blanks = 1;
}

void MarkdownWriter::Put(Flow& f, Bytes piece, bool escape, unsigned mask) {
  // Most pieces follow a blank or nothing, with the spans as they are.
  if (f.started && !f.lineBreak && f.spans.Synced(mask) &&
      (f.blanks == 0 || (f.spans.Open() & kScripts) == 0)) {
    if (f.blanks > 0 && !f.lineEmpty) EmitBlanks(f, f.blanks);
    f.blanks = 0;
    WritePiece(f, piece, escape);
    return;
  }
  Settle(f, mask);
  WritePiece(f, piece, escape);
}

void MarkdownWriter::Settle(Flow& f, unsigned mask) {
  if (!f.started) Begin(f);
  auto close = [this, &f](Attribute a) { CloseSpan(f, a); };
  auto open = [this, &f](Attribute a) { OpenSpan(f, a); };
  f.spans.CloseChanged(mask, close);
  if (f.lineBreak) {
    f.spans.CloseFrom(Attribute::Superscript, close);
    Emit(f, "\n");
    if (f.note != 0) Emit(f, kNoteIndent);
    f.at = MarkdownPosition();
    f.lineEmpty = true;
  } else if (f.blanks > 0 && !f.lineEmpty) {
    f.spans.CloseFrom(Attribute::Superscript, close);
    EmitBlanks(f, f.blanks);
  }
  f.lineBreak = false;
  f.blanks = 0;
  f.spans.Sync(mask, close, open);
}

void MarkdownWriter::WritePiece(Flow& f, Bytes piece, bool escape) {
  if (escape) {
    EmitEscaped(f, piece);
  } else if (!piece.empty()) {
    Emit(f, piece);
    f.at.After(piece.back());
  }
  f.lineEmpty = false;
}

void MarkdownWriter::PutText(Flow& f, Bytes text) {
  const unsigned mask = Mask(f);
  // Superscript and subscript close at every blank: with either on, the
  // text goes out a word at a time.
  const bool scripts = f.spans.IsOn(Attribute::Superscript) || f.spans.IsOn(Attribute::Subscript);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++f.blanks;
      ++i;
      continue;
    }
    if (!scripts) {
      // What waits in front of the text goes out (the first word of a line
      // drops the blanks before it), then the rest of the text, escaped, as
      // it is: the escaping follows a line's start itself. Blanks at its
      // end wait.
      if (!f.started || f.lineBreak || f.lineEmpty || !f.spans.Synced(mask)) {
        Settle(f, mask);
      } else if (f.blanks > 0) {
        EmitBlanks(f, f.blanks);
      }
      std::size_t end = text.size();
      while (text[end - 1] == ' ') --end;
      EmitEscaped(f, text.subspan(i, end - i));
      f.lineEmpty = false;
      f.blanks = static_cast<int>(text.size() - end);
      return;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    Put(f, text.subspan(i, j - i), true, mask);
    i = j;
  }
}

void MarkdownWriter::StartBlock(const events::Block& block) {
  Flow& f = *flow_;
  if (f.inBlock) EndBlock();
  f.inBlock = true;
  f.started = false;
  f.blanks = 0;
  f.lineBreak = false;
  f.shape = Shape::Paragraph;
  if (block.Kind == events::BlockKind::Heading) {
    f.shape = f.note == 0 && block.Level < kAtxLevels ? Shape::Atx : Shape::BoldHeading;
    f.level = block.Level < 0 ? 0 : block.Level;
    f.number = block.Number;
    Begin(f);
  }
}

void MarkdownWriter::EndBlock() {
  Flow& f = *flow_;
  if (!f.inBlock) return;
  if (f.started) {
    f.spans.CloseFrom(Attribute::Bold, [this, &f](Attribute a) { CloseSpan(f, a); });
    if (f.shape == Shape::BoldHeading) Emit(f, "**");
    Emit(f, "\n");
  }
  f.inBlock = false;
  f.started = false;
  f.blanks = 0;
  f.lineBreak = false;
  f.shape = Shape::Paragraph;
}

void MarkdownWriter::Text(Bytes utf8) {
  PutText(*flow_, utf8);
}

void MarkdownWriter::Tab() {
  ++flow_->blanks;
}

void MarkdownWriter::SoftReturn(bool blank) {
  Flow& f = *flow_;
  // A line that broke after a hyphen joins the next without a blank.
  if (!blank) return;
  if (f.shape != Shape::Paragraph || f.lineEmpty) {
    ++f.blanks;
  } else {
    f.lineBreak = true;
  }
}

void MarkdownWriter::HardSpace() {
  Put(*flow_, AsBytes("\u00A0"), false, Mask(*flow_));
}

void MarkdownWriter::HardHyphen() {
  Put(*flow_, AsBytes("-"), true, Mask(*flow_));
}

void MarkdownWriter::SoftHyphen() {
  Put(*flow_, AsBytes("\u00AD"), false, Mask(*flow_));
}

void MarkdownWriter::AttributeOn(Attribute a) {
  flow_->spans.On(a);
}

void MarkdownWriter::AttributeOff(Attribute a) {
  flow_->spans.Off(a);
}

void MarkdownWriter::NoteReference(std::int32_t ordinal) {
  Str255 reference;
  reference.Append(AsBytes("[^"));
  reference.Append(DecimalText(ordinal));
  reference.Append(']');
  Put(main_, reference.bytes(), false, Mask(main_) & kSpansAcrossBlanks);
}

void MarkdownWriter::StartNote(std::int32_t ordinal, bool marked) {
  if (marked) NoteReference(ordinal);
  note_ = Flow();
  note_.stage = &noteStage_;
  note_.note = ordinal;
  flow_ = &note_;
}

void MarkdownWriter::EndNote() {
  Flow& f = note_;
  flow_ = &note_;
  EndBlock();
  if (!f.anyBlock) {
    // A note without text still has its definition, so that its reference
    // reads as a note.
    if (notesWritten_ > 0) Emit(f, "\n");
    ++notesWritten_;
    Emit(f, NoteLabel(f.note, "\n").bytes());
  }
  Drain(noteStage_);
  flow_ = &main_;
}

}  // namespace talvo::md

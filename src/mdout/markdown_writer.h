// Markdown of the document events, in the dialect pandoc reads by default
// and as close to CommonMark as that allows: paragraphs apart by a blank
// line, a soft return kept as a line end inside its paragraph, headings as
// ATX headings '#' to '######' with their numbers (deeper ones, and those
// in notes, as bold paragraphs), **bold**, [underline]{.underline}, ^sup^
// and ~sub~, footnotes as [^n] with their definitions in a sink of their
// own, every other character escaped so that it reads back as text.
// The Markdown document writes whole documents with it; an outline writes
// each heading's body with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "events/listener.h"
#include "events/output_stream.h"
#include "events/span_order.h"
#include "mdout/markdown_escape.h"
#include "textutil/counted_string.h"

namespace talvo::md {

class MarkdownWriter {
 public:
  // text takes the blocks, notes the notes' definitions, each ended by a
  // line end and apart from the next by a blank line.
  MarkdownWriter(events::ByteSink& text, events::ByteSink& notes);

  // The next block begins a new text, as does the next note: what the two
  // sinks held has been taken elsewhere.
  void StartText();

  void StartBlock(const events::Block& block);
  void EndBlock();
  void Text(Bytes utf8);
  // Printable ASCII from p up to the first byte among the readable ones
  // that is not, as the event source hands it over: takes the run or a
  // leading part of it as Text and returns how many bytes it took. The run's
  // end is found in the sixteens looked at for what must be escaped.
  std::size_t PrintableRun(const unsigned char* p, std::size_t readable);
  void Tab() { ++flow_->blanks; }
  void SoftReturn(bool blank);
  void HardSpace();
  void HardHyphen();
  void SoftHyphen();
  void AttributeOn(events::Attribute a) { flow_->spans.On(a); }
  void AttributeOff(events::Attribute a) { flow_->spans.Off(a); }
  // A note: its reference here, its blocks to the notes' sink until
  // EndNote. marked false: its reference is written elsewhere, by
  // NoteReference.
  void StartNote(std::int32_t ordinal, bool marked = true);
  void EndNote();
  void NoteReference(std::int32_t ordinal);
  // Hands both sinks what waits for them: the text is gathered in blocks.
  void Flush();

 private:
  static constexpr std::size_t kStageBytes = 8192;
  // Text is escaped this much at a time.
  static constexpr std::size_t kPiece = 1024;
  // A printable run is taken this much at a time, and the stage has room for
  // it escaped, for what goes in front of it (delimiters, blanks, its line's
  // first word) and for sixteens written whole.
  static constexpr std::size_t kRun = 512;
  static constexpr std::size_t kRunRoom = EscapedRoom(kRun) + 256;
  static_assert(kRunRoom <= kStageBytes);

  // The bytes on their way to one sink.
  struct Stage {
    events::ByteSink* out = nullptr;
    std::size_t used = 0;
    unsigned char bytes[kStageBytes];
  };
  enum class Shape : unsigned char { Paragraph, Atx, BoldHeading };

  // One text being written: the main text, or the note being read.
  struct Flow {
    Stage* stage = nullptr;
    std::int32_t note = 0;  // the note's ordinal; 0: the main text
    bool anyBlock = false;  // a block of this text has been written
    bool inBlock = false;
    bool started = false;  // the block's first bytes are out
    Shape shape = Shape::Paragraph;
    int level = 0;
    CountedString<24> number;
    bool lineEmpty = true;  // nothing of the block's text on this line yet
    // The block has begun, no line end waits and the line holds text past
    // its first word (false where that is not known).
    bool ready = false;
    unsigned mask = events::SpanOrder::kAll;  // the spans that the block's shape lets open
    int blanks = 0;                           // blanks waiting for the next character
    bool lineBreak = false;                   // a line end waiting for the next character
    MarkdownPosition at;
    events::SpanOrder spans;
  };

  void Begin(Flow& f);
  // Writes a piece of the text: what waits in front of it first.
  [[gnu::noinline]] void Put(Flow& f, Bytes piece, bool escape, unsigned mask);
  // Whether a character that needs no backslash can be written where the
  // line stands, behind at most one blank that waits: nothing else waits in
  // front of it, and the stage has room.
  static bool InPlace(const Flow& f);
  // A character of two bytes beyond ASCII.
  void PutPair(unsigned char first, unsigned char second);
  // What waits in front of the next piece goes out: the block's start, the
  // spans that close, a line end or blanks, the spans that open.
  void Settle(Flow& f, unsigned mask);
  void PutText(Flow& f, Bytes text);
  [[gnu::noinline]] std::size_t PrintableRunWithCare(const unsigned char* p, std::size_t readable);
  [[gnu::noinline]] std::size_t PrintableRunShort(const unsigned char* p, std::size_t readable);
  [[gnu::noinline]] std::size_t PrintableRunAt(const unsigned char* p, std::size_t readable);
  std::size_t CopyRun(Flow& f, const unsigned char* q, std::size_t limit, std::size_t from = 0);
  std::size_t EscapeRun(Flow& f, const unsigned char* q, std::size_t first, std::size_t limit,
                        unsigned char* o);
  void WritePiece(Flow& f, Bytes piece, bool escape);
  // Text of the block went out on this line.
  static void TextWritten(Flow& f) {
    f.lineEmpty = false;
    f.ready = !f.at.lineStart && !f.at.inFirstWord;
  }
  void Emit(Flow& f, Bytes bytes) {
    Stage& s = *f.stage;
    if (bytes.size() > kStageBytes - s.used) {
      Drain(s);
      if (bytes.size() > kStageBytes) {
        s.out->Put(bytes);
        return;
      }
    }
    std::memcpy(s.bytes + s.used, bytes.data(), bytes.size());
    s.used += bytes.size();
  }
  void Emit(Flow& f, std::string_view text) { Emit(f, AsBytes(text)); }
  void EmitEscaped(Flow& f, Bytes text) {
    // Most text is a short run that fits the stage as it is.
    Stage& s = *f.stage;
    if (text.size() <= kPiece && EscapedRoom(text.size()) <= kStageBytes - s.used) {
      s.used += EscapeMarkdown(text, f.at, s.bytes + s.used);
      return;
    }
    EmitEscapedLong(f, text);
  }
  void EmitEscapedLong(Flow& f, Bytes text);
  void EmitBlanks(Flow& f, int count) {
    Stage& s = *f.stage;
    if (count == 1 && s.used < kStageBytes) {
      s.bytes[s.used++] = ' ';
      f.at.After(' ');
      return;
    }
    EmitManyBlanks(f, count);
  }
  void EmitManyBlanks(Flow& f, int count);
  static void Drain(Stage& s);
  void CloseSpan(Flow& f, events::Attribute a);
  void OpenSpan(Flow& f, events::Attribute a);
  // A span's delimiter, its sixteen bytes copied whole.
  void PutDelimiter(Flow& f, const PaddedText<16>& d);
  static unsigned Mask(const Flow& f) { return f.mask; }

  Stage mainStage_;
  Stage noteStage_;
  Flow main_;
  Flow note_;
  Flow* flow_ = &main_;
  int notesWritten_ = 0;  // notes in the notes' sink since StartText
};

}  // namespace talvo::md

// The outline as OPML 2.0, the form that outliners import: a head with the
// title and the date of the conversion; each heading an <outline> nested
// by its level (a heading two levels deeper nests directly under the last),
// its text in `text` as the HTML that OPML allows there, its number in
// `_number`; the body that follows a heading, with its footnotes, in that
// heading's `_note` as Markdown. Text before the first heading makes a
// first outline of its own, its first block the outline's text. The XML is
// written by libxml2 on a second thread while the next events come; the
// notes wait in a scratch file; memory stays the same whatever the outline
// holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "events/event_recorder.h"
#include "events/held_text.h"
#include "events/listener.h"
#include "events/outline_numbers.h"
#include "events/output_stream.h"
#include "events/span_order.h"
#include "mdout/markdown_writer.h"
#include "platform/platform.h"
#include "textutil/counted_string.h"
#include "xmlout/xml_thread.h"

namespace talvo::opml {

class OpmlDocument final : public events::Listener {
 public:
  explicit OpmlDocument(platform::FileHandle out);

  void StartDocument() override;
  void DocumentTitle(Bytes utf8) override;
  void StartBlock(const events::Block& block) override;
  void EndBlock() override;
  void Text(Bytes utf8) override;
  // Runs of the body go to its Markdown writer as they stand; the rest, and
  // runs while the title is not known, as Text.
  std::size_t PrintableRun(const unsigned char* p, std::size_t readable) override;
  bool TakesPrintableRuns() const override { return true; }
  void Tab() override;
  void SoftReturn(bool blank) override;
  void HardSpace() override;
  void HardHyphen() override;
  void SoftHyphen() override;
  void AttributeOn(events::Attribute a) override;
  void AttributeOff(events::Attribute a) override;
  void StartNote(std::int32_t ordinal) override;
  void EndNote() override;
  void EndDocument() override;
  int Error() const override;

 private:
  // The open outline's `_note`, begun at its first byte.
  class NoteValue final : public events::ByteSink {
   public:
    explicit NoteValue(OpmlDocument& doc) : doc_(doc) {}
    using events::ByteSink::Put;
    void Put(Bytes bytes) override;

   private:
    OpmlDocument& doc_;
  };

  // While the title is not known, events wait in the recorder: true when
  // this one was kept there.
  template <class Record>
  bool Held(Record record);
  // An attribute's change while the title is not known.
  [[gnu::noinline]] void HeldAttribute(events::Attribute a, bool on);
  // The head, with title, and then the events that waited.
  void Release(Bytes title);
  void WriteValue(Bytes bytes);
  // A run of the outline's text, or one that waits for the title.
  [[gnu::noinline]] std::size_t PrintableRunAsText(const unsigned char* p, std::size_t readable);
  void OpenOutline(int level);
  void CloseOutlines(int level);
  void EndOutlineText();
  void EndBody();
  void TextHtml(Bytes html, bool escape);
  // The outline's text is gathered and handed to the XML writer a piece at
  // a time.
  void PutHtml(Bytes html);
  void FlushHtml();

  events::OutputStream out_;
  xml::XmlThread xml_;
  events::HeldText notes_;
  NoteValue note_{*this};
  md::MarkdownWriter body_;
  events::EventRecorder held_;
  bool holding_ = true;
  // What the title would be, should the recorder fill before it comes.
  CountedString<255> titleSoFar_;
  bool titleSoFarDone_ = false;
  bool heldInNote_ = false;

  int levels_[events::kOutlineLevels + 1] = {};
  int depth_ = 0;
  bool anyOutline_ = false;
  bool headingSeen_ = false;
  bool inText_ = false;  // the events make the open outline's text
  bool inNote_ = false;
  bool noteOpen_ = false;  // the `_note` value has begun
  bool numbered_ = false;
  CountedString<24> number_;
  events::SpanOrder spans_;
  // Notes of the outline's text: their references begin the `_note`.
  std::int32_t textNotesFirst_ = 0;
  std::int32_t textNotesCount_ = 0;
  std::size_t unflushed_ = 0;
  unsigned char html_[1024];
  std::size_t htmlUsed_ = 0;
};

}  // namespace talvo::opml

// The outline as plain text in UTF-8, for reading and searching: each block
// laid out as the 5.0 document lays it out (a tab stop is five columns) and
// filled to 78 columns, headings with their numbers, an empty line where the
// document has one, attributes left out, footnotes as [n] in the text and
// listed after it; or, with a code page given, that code page's bytes for
// the characters it holds and '?' for the others. The notes wait in a scratch file; memory stays
// the same whatever the outline holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "events/held_text.h"
#include "events/listener.h"
#include "events/output_stream.h"
#include "platform/platform.h"
#include "textout/cp437_sink.h"
#include "textout/line_filler.h"

namespace talvo::text {

class PlainText final : public events::Listener {
 public:
  static constexpr int kColumns = 78;

  // cp437: the characters of the bytes 80h to FFh of code page 437 (128 of
  // them), to write the text in that code page; none: UTF-8.
  explicit PlainText(platform::FileHandle out, const char32_t* cp437 = nullptr);

  void StartDocument() override {}
  void DocumentTitle(Bytes) override {}
  void StartBlock(const events::Block& block) override;
  void EndBlock() override;
  void Text(Bytes utf8) override;
  std::size_t PrintableRun(const unsigned char* p, std::size_t readable) override {
    return filler_->PrintableRun(p, readable);
  }
  bool TakesPrintableRuns() const override { return true; }
  void Tab() override { filler_->Tab(); }
  void SoftReturn(bool blank) override;
  void HardSpace() override { filler_->Char(AsBytes("\u00A0")); }
  void HardHyphen() override { filler_->Char(AsBytes("-")); }
  // Text that is read or searched has no invisible break points.
  void SoftHyphen() override {}
  void AttributeOn(events::Attribute) override {}
  void AttributeOff(events::Attribute) override {}
  void StartNote(std::int32_t ordinal) override;
  void EndNote() override;
  void EndDocument() override;
  int Error() const override;

 private:
  events::OutputStream out_;
  Cp437Sink cp437_;
  bool inCp437_;
  // Where the text goes: out_, or cp437_ in front of it.
  events::ByteSink& text_;
  events::HeldText notes_;
  LineFiller mainFiller_;
  LineFiller noteFiller_;
  LineFiller* filler_ = &mainFiller_;
  bool inNote_ = false;
  std::int32_t note_ = 0;     // the open note's ordinal, until its label is out
  bool noteStarted_ = false;  // the open note has a block
};

}  // namespace talvo::text

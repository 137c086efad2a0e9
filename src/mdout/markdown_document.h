// The outline as one Markdown file in UTF-8: the blocks as the Markdown
// writer makes them, and the footnotes' definitions after the last block.
// The definitions wait in a scratch file, so that memory stays the same
// whatever the outline holds.
#pragma once

#include "events/held_text.h"
#include "events/listener.h"
#include "events/output_stream.h"
#include "mdout/markdown_writer.h"
#include "platform/platform.h"

namespace talvo::md {

class MarkdownDocument final : public events::Listener {
 public:
  explicit MarkdownDocument(platform::FileHandle out);

  void StartDocument() override {}
  void DocumentTitle(Bytes) override {}
  void StartBlock(const events::Block& block) override { writer_.StartBlock(block); }
  void EndBlock() override { writer_.EndBlock(); }
  void Text(Bytes utf8) override { writer_.Text(utf8); }
  std::size_t PrintableRun(const unsigned char* p, std::size_t readable) override {
    return writer_.PrintableRun(p, readable);
  }
  bool TakesPrintableRuns() const override { return true; }
  void Tab() override { writer_.Tab(); }
  void SoftReturn(bool blank) override { writer_.SoftReturn(blank); }
  void HardSpace() override { writer_.HardSpace(); }
  void HardHyphen() override { writer_.HardHyphen(); }
  void SoftHyphen() override { writer_.SoftHyphen(); }
  void AttributeOn(events::Attribute a) override { writer_.AttributeOn(a); }
  void AttributeOff(events::Attribute a) override { writer_.AttributeOff(a); }
  void StartNote(std::int32_t ordinal) override { writer_.StartNote(ordinal); }
  void EndNote() override { writer_.EndNote(); }
  void EndDocument() override;
  int Error() const override;

 private:
  events::OutputStream out_;
  events::HeldText notes_;
  MarkdownWriter writer_;
};

}  // namespace talvo::md

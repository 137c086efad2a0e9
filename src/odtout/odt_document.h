// The outline as OpenDocument text (.odt), made from the document events.
// Headings are text:h at their outline level, numbered by the document's
// outline style; paragraphs carry their layout in automatic styles;
// footnotes are text:note where the outline has them; attributes are spans
// of fixed text styles; the title goes into the metadata. content.xml must
// list its styles ahead of the text, so the text and the styles wait in two
// scratch files until the end, and memory stays fixed. Meanwhile content.xml
// is deflated ahead, on the guess that no new style comes: a new one early
// in the text begins it again, a later one drops it until the end.
#pragma once

#include <cstdint>
#include <memory>

#include "events/listener.h"
#include "events/outline_numbers.h"
#include "odtout/odt_parts.h"
#include "platform/platform.h"
#include "xmlout/xml_writer.h"
#include "zipout/block_file.h"
#include "zipout/zip_package.h"

namespace talvo::odt {

class OdtDocument : public events::Listener {
 public:
  // The package is written to out, which stays the caller's.
  explicit OdtDocument(platform::FileHandle out) : out_(out) {}

  void StartDocument() override;
  void DocumentTitle(Bytes utf8) override;
  void StartBlock(const events::Block& block) override;
  void EndBlock() override;
  void Text(Bytes utf8) override;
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
  // Paragraph styles already written, by their layout packed into 64 bits;
  // past three quarters full, a new layout gets a style of its own each time.
  static constexpr std::size_t kStyleSlots = 4096;
  struct StyleSlot {
    std::uint64_t layout = 0;
    std::uint32_t number = 0;  // 0: empty
  };

  std::uint32_t StyleOf(const events::Block& block);
  void WriteStyle(std::uint32_t number, const events::Block& block);
  void EnsureBlock();
  void EnsureSpan();
  void CloseSpan();
  void PutText(Bytes utf8);
  void Put(Bytes markup);
  void PutPending();
  void PutEscaped(Bytes utf8);
  void PutFixed(Bytes utf8);
  static void BodyInto(void* context, const unsigned char* bytes, std::size_t count);
  // Begins content.xml ahead with the styles so far and the text so far.
  void BeginAhead();

  platform::FileHandle out_;
  zip::ZipPackage package_;
  zip::BlockFile bodyFile_;
  zip::BlockFile stylesFile_;
  xml::XmlWriter body_;
  xml::XmlWriter styles_;
  std::unique_ptr<StyleSlot[]> slots_;
  std::size_t slotsUsed_ = 0;
  std::uint32_t styleCount_ = 0;
  HeadingPlace places_[events::kOutlineLevels];
  bool placed_[events::kOutlineLevels] = {};

  bool started_ = false;
  bool ended_ = false;
  bool blockOpen_ = false;
  bool inNote_ = false;
  bool spanOpen_ = false;
  const char* spanStyle_ = nullptr;  // the open span's, from TextStyleName
  unsigned attributes_ = 0;
  unsigned mainAttributes_ = 0;
  // The last character of the paragraph so far was a space, or there is
  // none: a space here would be lost unless written as text:s.
  bool spaceBefore_ = true;
  std::int32_t noteCount_ = 0;
  CountedString<256> title_;
  CountedString<1024> pending_;  // markup not yet handed to the writer
  bool noteBodyDue_ = false;     // a note's body begins with its first paragraph
  bool writerFailed_ = false;
  bool ahead_ = false;           // content.xml is being deflated ahead
  std::uint64_t restarted_ = 0;  // text deflated again by new beginnings
};

}  // namespace talvo::odt

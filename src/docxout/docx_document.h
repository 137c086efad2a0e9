// The outline as an Office Open XML document (.docx), made from the document
// events. Headings take the styles Heading 1 to Heading 8, which the
// document's outline numbering numbers; each paragraph carries its layout in
// its own properties; footnotes are real notes, referenced where the outline
// has them; attributes are run properties; the title goes into the core
// properties. document.xml goes out as the events come; the notes wait in a
// scratch file for footnotes.xml, and memory stays fixed.
#pragma once

#include <cstdint>

#include "docxout/docx_parts.h"
#include "events/listener.h"
#include "events/outline_numbers.h"
#include "platform/platform.h"
#include "xmlout/xml_writer.h"
#include "zipout/block_file.h"
#include "zipout/zip_package.h"

namespace talvo::docx {

class DocxDocument : public events::Listener {
 public:
  // The package is written to out, which stays the caller's.
  explicit DocxDocument(platform::FileHandle out) : out_(out) {}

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
  xml::XmlWriter& W() { return inNote_ ? notes_ : body_; }
  void EnsureBlock();
  void EnsureRun();
  void EnsureText();
  void CloseText();
  void CloseRun();
  void Element(Bytes tag);
  void FixedText(Bytes utf8);
  void NoteMark();
  static void AppendIndents(CountedString<256>& p, const events::Block& b);
  void Put(Bytes markup);
  void PutPending();

  platform::FileHandle out_;
  zip::ZipPackage package_;
  zip::BlockFile notesFile_;
  xml::XmlWriter body_;
  xml::XmlWriter notes_;
  HeadingPlace places_[events::kOutlineLevels];
  bool placed_[events::kOutlineLevels] = {};

  bool started_ = false;
  bool ended_ = false;
  bool blockOpen_ = false;
  bool inNote_ = false;
  bool noteMarkDue_ = false;  // the note's first paragraph begins with its mark
  bool runOpen_ = false;
  bool textOpen_ = false;
  unsigned runLook_ = 0;
  unsigned attributes_ = 0;
  unsigned mainAttributes_ = 0;
  std::int32_t noteCount_ = 0;
  CountedString<256> title_;
  CountedString<1024> pending_;  // markup not yet handed to the writer
  bool writerFailed_ = false;
};

}  // namespace talvo::docx

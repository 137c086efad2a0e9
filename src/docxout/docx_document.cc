#include "docxout/docx_document.h"

#include "textutil/integer.h"

namespace talvo::docx {

namespace {

constexpr char kHardSpace[] = "\xC2\xA0";

unsigned Bit(events::Attribute a) {
  return 1u << static_cast<unsigned>(a);
}
constexpr unsigned kBold = 1u << static_cast<unsigned>(events::Attribute::Bold);
constexpr unsigned kUnderline = 1u << static_cast<unsigned>(events::Attribute::Underline);
constexpr unsigned kSuperscript = 1u << static_cast<unsigned>(events::Attribute::Superscript);
constexpr unsigned kSubscript = 1u << static_cast<unsigned>(events::Attribute::Subscript);

// The attributes as a run shows them: superscript and subscript at once
// show as superscript.
unsigned Look(unsigned attributes) {
  return (attributes & kSuperscript) != 0 ? attributes & ~kSubscript : attributes;
}

}  // namespace

void DocxDocument::StartDocument() {
  started_ = true;
  package_.Open(out_);
  notesFile_.OpenScratch();
  package_.OpenEntry("[Content_Types].xml", zip::Method::kDeflated);
  package_.Write(kContentTypes);
  package_.OpenEntry("_rels/.rels", zip::Method::kDeflated);
  package_.Write(kPackageRelationships);
  package_.OpenEntry("word/document.xml", zip::Method::kDeflated);
  package_.Write(kDocumentStart);
  if (!body_.Open(zip::ZipPackage::WriteInto, &package_) ||
      !notes_.Open(zip::BlockFile::PutInto, &notesFile_)) {
    writerFailed_ = true;
  }
  for (int level = 0; level < events::kOutlineLevels; ++level) {
    places_[level] = HeadingPlace{level, level + 1, level + 1};
  }
}

int DocxDocument::Error() const {
  if (package_.Error() != 0) return package_.Error();
  if (notesFile_.Error() != 0) return notesFile_.Error();
  if (writerFailed_ || body_.Failed() || notes_.Failed()) return platform::dos::kNotEnoughMemory;
  return 0;
}

void DocxDocument::DocumentTitle(Bytes utf8) {
  title_.Assign(utf8);
}

void DocxDocument::StartBlock(const events::Block& b) {
  if (blockOpen_) EndBlock();
  xml::XmlWriter& w = W();
  w.Start("w:p");
  w.Start("w:pPr");
  const bool heading = b.Kind == events::BlockKind::Heading;
  if (heading) {
    w.Empty("w:pStyle", "w:val", HeadingStyle(b.Level));
    const int level = b.Level & 7;
    if (!inNote_ && !placed_[level]) {
      placed_[level] = true;
      places_[level] = HeadingPlace{b.FirstLine, b.TextStart, b.Left};
    }
  } else if (inNote_) {
    w.Empty("w:pStyle", "w:val", "FootnoteText");
  } else if (b.Kind == events::BlockKind::Title) {
    w.Empty("w:pStyle", "w:val", "Title");
  }
  if (b.Protected && heading) w.Empty("w:keepNext");
  if (b.Protected) w.Empty("w:keepLines");
  const int spacing = b.Spacing < 1 ? 1 : b.Spacing > 255 ? 255 : b.Spacing;
  if (spacing != 1) {
    w.Start("w:spacing");
    w.Attribute("w:line", spacing * 240);
    w.Attribute("w:lineRule", "auto");
    w.End();
  }
  // A paragraph at the margin, as most are, leaves its indents out.
  if (b.Left != 0 || b.Right != 0 || b.FirstLine != 0) WriteIndents(w, b);
  if (b.Centred) w.Empty("w:jc", "w:val", "center");
  w.End();  // w:pPr
  blockOpen_ = true;
  if (inNote_ && noteMarkDue_) NoteMark();
}

void DocxDocument::WriteIndents(xml::XmlWriter& w, const events::Block& b) {
  w.Start("w:ind");
  w.Attribute("w:left", TwipsText(b.Left));
  w.Attribute("w:right", TwipsText(b.Right));
  if (b.FirstLine < b.Left) {
    w.Attribute("w:hanging", TwipsText(b.Left - b.FirstLine));
  } else {
    w.Attribute("w:firstLine", TwipsText(b.FirstLine - b.Left));
  }
  w.End();
}

void DocxDocument::NoteMark() {
  xml::XmlWriter& w = notes_;
  w.Start("w:r");
  w.Start("w:rPr");
  w.Empty("w:rStyle", "w:val", "FootnoteReference");
  w.End();
  w.Empty("w:footnoteRef");
  w.End();
  noteMarkDue_ = false;
}

void DocxDocument::EndBlock() {
  if (!blockOpen_) return;
  CloseRun();
  W().End();  // w:p
  blockOpen_ = false;
}

void DocxDocument::EnsureBlock() {
  if (!blockOpen_) StartBlock(events::Block{});
}

void DocxDocument::EnsureRun() {
  EnsureBlock();
  const unsigned look = Look(attributes_);
  if (runOpen_ && runLook_ == look) return;
  CloseRun();
  xml::XmlWriter& w = W();
  w.Start("w:r");
  if (look != 0) {
    w.Start("w:rPr");
    if ((look & kBold) != 0) w.Empty("w:b");
    if ((look & kUnderline) != 0) w.Empty("w:u", "w:val", "single");
    if ((look & kSuperscript) != 0) w.Empty("w:vertAlign", "w:val", "superscript");
    if ((look & kSubscript) != 0) w.Empty("w:vertAlign", "w:val", "subscript");
    w.End();
  }
  runOpen_ = true;
  runLook_ = look;
}

void DocxDocument::EnsureText() {
  EnsureRun();
  if (textOpen_) return;
  W().Start("w:t");
  W().Attribute("xml:space", "preserve");
  textOpen_ = true;
}

void DocxDocument::CloseText() {
  if (!textOpen_) return;
  W().End();
  textOpen_ = false;
}

void DocxDocument::CloseRun() {
  if (!runOpen_) return;
  CloseText();
  W().End();
  runOpen_ = false;
}

void DocxDocument::Element(const char* name) {
  EnsureRun();
  CloseText();
  W().Empty(name);
}

void DocxDocument::Text(Bytes utf8) {
  EnsureText();
  W().Text(utf8);
}

void DocxDocument::Tab() {
  Element("w:tab");
}

void DocxDocument::SoftReturn(bool blank) {
  if (blank) Text(AsBytes(" "));
}

void DocxDocument::HardSpace() {
  Text(AsBytes(kHardSpace));
}
void DocxDocument::HardHyphen() {
  Element("w:noBreakHyphen");
}
void DocxDocument::SoftHyphen() {
  Element("w:softHyphen");
}

void DocxDocument::AttributeOn(events::Attribute a) {
  attributes_ |= Bit(a);
}
void DocxDocument::AttributeOff(events::Attribute a) {
  attributes_ &= ~Bit(a);
}

void DocxDocument::StartNote(std::int32_t) {
  if (inNote_) EndNote();
  EnsureBlock();
  CloseRun();
  const CountedString<11> id = DecimalText(++noteCount_);
  body_.Start("w:r");
  body_.Start("w:rPr");
  body_.Empty("w:rStyle", "w:val", "FootnoteReference");
  body_.End();
  body_.Start("w:footnoteReference");
  body_.Attribute("w:id", id);
  body_.End();
  body_.End();
  notes_.Start("w:footnote");
  notes_.Attribute("w:id", id);
  mainAttributes_ = attributes_;
  attributes_ = 0;
  inNote_ = true;
  blockOpen_ = false;
  noteMarkDue_ = true;
}

void DocxDocument::EndNote() {
  if (!inNote_) return;
  EndBlock();
  if (noteMarkDue_) {
    // A note without text still has a paragraph, which holds its mark.
    events::Block empty;
    StartBlock(empty);
    EndBlock();
  }
  notes_.End();  // w:footnote
  inNote_ = false;
  attributes_ = mainAttributes_;
  blockOpen_ = true;
}

void DocxDocument::EndDocument() {
  if (!started_ || ended_) return;
  ended_ = true;
  EndNote();
  EndBlock();
  body_.Close();
  notes_.Close();
  if (Error() == 0) {
    package_.Write(kDocumentEnd);
    package_.OpenEntry("word/footnotes.xml", zip::Method::kDeflated);
    package_.Write(kFootnotesStart);
    notesFile_.CopyTo(zip::ZipPackage::WriteInto, &package_);
    package_.Write(kFootnotesEnd);
    package_.OpenEntry("word/_rels/document.xml.rels", zip::Method::kDeflated);
    package_.Write(kDocumentRelationships);
    package_.OpenEntry("word/styles.xml", zip::Method::kDeflated);
    package_.Write(kStyles);
    package_.OpenEntry("word/numbering.xml", zip::Method::kDeflated);
    if (!WriteNumbering(package_, places_)) writerFailed_ = true;
    package_.OpenEntry("word/settings.xml", zip::Method::kDeflated);
    package_.Write(kSettings);
    package_.OpenEntry("docProps/core.xml", zip::Method::kDeflated);
    if (!WriteCoreProperties(package_, title_.bytes())) writerFailed_ = true;
  }
  package_.Close();
  notesFile_.Close();
}

}  // namespace talvo::docx

#include "docxout/docx_document.h"

#include "textutil/integer.h"

namespace talvo::docx {

namespace {

constexpr char kHardSpace[] = "\xC2\xA0";
// A run in the footnote reference style, up to what it holds.
constexpr char kFootnoteReferenceRun[] =
    "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr>";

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

// The markup gathers here and goes to the writer in use in one piece, before
// text and at a paragraph's end: it holds nothing but fixed tags and numbers.
void DocxDocument::Put(Bytes markup) {
  if (pending_.size() + markup.size() > pending_.capacity()) PutPending();
  pending_.Append(markup);
}

void DocxDocument::PutPending() {
  W().Markup(pending_);
  pending_.Clear();
}

void DocxDocument::StartBlock(const events::Block& b) {
  if (blockOpen_) EndBlock();
  PutPending();
  W().Start("w:p");
  CountedString<256> p;
  const bool heading = b.Kind == events::BlockKind::Heading;
  if (heading) {
    p.Append(AsBytes("<w:pStyle w:val=\""));
    p.Append(AsBytes(HeadingStyle(b.Level)));
    p.Append(AsBytes("\"/>"));
    const int level = b.Level & 7;
    if (!inNote_ && !placed_[level]) {
      placed_[level] = true;
      places_[level] = HeadingPlace{b.FirstLine, b.TextStart, b.Left};
    }
  } else if (inNote_) {
    p.Append(AsBytes("<w:pStyle w:val=\"FootnoteText\"/>"));
  } else if (b.Kind == events::BlockKind::Title) {
    p.Append(AsBytes("<w:pStyle w:val=\"Title\"/>"));
  }
  if (b.Protected && heading) p.Append(AsBytes("<w:keepNext/>"));
  if (b.Protected) p.Append(AsBytes("<w:keepLines/>"));
  const int spacing = b.Spacing < 1 ? 1 : b.Spacing > 255 ? 255 : b.Spacing;
  if (spacing != 1) {
    p.Append(AsBytes("<w:spacing w:line=\""));
    p.Append(DecimalText(spacing * 240));
    p.Append(AsBytes("\" w:lineRule=\"auto\"/>"));
  }
  // A paragraph at the margin, as most are, leaves its indents out.
  if (b.Left != 0 || b.Right != 0 || b.FirstLine != 0) AppendIndents(p, b);
  if (b.Centred) p.Append(AsBytes("<w:jc w:val=\"center\"/>"));
  if (p.empty()) {
    Put(AsBytes("<w:pPr/>"));
  } else {
    Put(AsBytes("<w:pPr>"));
    Put(p);
    Put(AsBytes("</w:pPr>"));
  }
  blockOpen_ = true;
  if (inNote_ && noteMarkDue_) NoteMark();
}

void DocxDocument::AppendIndents(CountedString<256>& p, const events::Block& b) {
  p.Append(AsBytes("<w:ind w:left=\""));
  p.Append(TwipsText(b.Left));
  p.Append(AsBytes("\" w:right=\""));
  p.Append(TwipsText(b.Right));
  if (b.FirstLine < b.Left) {
    p.Append(AsBytes("\" w:hanging=\""));
    p.Append(TwipsText(b.Left - b.FirstLine));
  } else {
    p.Append(AsBytes("\" w:firstLine=\""));
    p.Append(TwipsText(b.FirstLine - b.Left));
  }
  p.Append(AsBytes("\"/>"));
}

void DocxDocument::NoteMark() {
  Put(AsBytes(kFootnoteReferenceRun));
  Put(AsBytes("<w:footnoteRef/></w:r>"));
  noteMarkDue_ = false;
}

void DocxDocument::EndBlock() {
  if (!blockOpen_) return;
  CloseRun();
  PutPending();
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
  Put(AsBytes("<w:r>"));
  if (look != 0) {
    Put(AsBytes("<w:rPr>"));
    if ((look & kBold) != 0) Put(AsBytes("<w:b/>"));
    if ((look & kUnderline) != 0) Put(AsBytes("<w:u w:val=\"single\"/>"));
    if ((look & kSuperscript) != 0) Put(AsBytes("<w:vertAlign w:val=\"superscript\"/>"));
    if ((look & kSubscript) != 0) Put(AsBytes("<w:vertAlign w:val=\"subscript\"/>"));
    Put(AsBytes("</w:rPr>"));
  }
  runOpen_ = true;
  runLook_ = look;
}

void DocxDocument::EnsureText() {
  EnsureRun();
  if (textOpen_) return;
  Put(AsBytes("<w:t xml:space=\"preserve\">"));
  textOpen_ = true;
}

void DocxDocument::CloseText() {
  if (!textOpen_) return;
  Put(AsBytes("</w:t>"));
  textOpen_ = false;
}

void DocxDocument::CloseRun() {
  if (!runOpen_) return;
  CloseText();
  Put(AsBytes("</w:r>"));
  runOpen_ = false;
}

void DocxDocument::Element(Bytes tag) {
  EnsureRun();
  CloseText();
  Put(tag);
}

void DocxDocument::Text(Bytes utf8) {
  EnsureText();
  PutPending();
  W().Text(utf8);
}

void DocxDocument::Tab() {
  Element(AsBytes("<w:tab/>"));
}

// A character the document puts in, not one of the outline's texts: it
// needs no escaping and joins the markup.
void DocxDocument::FixedText(Bytes utf8) {
  EnsureText();
  Put(utf8);
}

void DocxDocument::SoftReturn(bool blank) {
  if (blank) FixedText(AsBytes(" "));
}

void DocxDocument::HardSpace() {
  FixedText(AsBytes(kHardSpace));
}
void DocxDocument::HardHyphen() {
  Element(AsBytes("<w:noBreakHyphen/>"));
}
void DocxDocument::SoftHyphen() {
  Element(AsBytes("<w:softHyphen/>"));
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
  Put(AsBytes(kFootnoteReferenceRun));
  Put(AsBytes("<w:footnoteReference w:id=\""));
  Put(id);
  Put(AsBytes("\"/></w:r>"));
  PutPending();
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
  PutPending();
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

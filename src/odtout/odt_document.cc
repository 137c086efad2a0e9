/*
 * Turns document events into the entries of an .odt package. StyleOf finds or writes the style of
 * a block before StartBlock opens the paragraph in the body writer. Tags made by hand gather in
 * pending_ and are handed over before text and before a paragraph starts or ends, which keeps them
 * in order with what goes to the writer directly. BodyInto takes the writer's bytes to a scratch
 * file and, while ahead_ holds, into content.xml too. StartDocument has to come first, since it
 * opens the writers and the style table; EndDocument finishes content.xml in one of two ways.
 */
#include "odtout/odt_document.h"

#include <string_view>

#include "textutil/integer.h"

namespace talvo::odt {

namespace {

// Two bytes in UTF-8, so PutFixed does not take it for the plain blank that may become text:s.
constexpr char kHardSpace[] = "\xC2\xA0";
constexpr char kHardHyphen[] = "\xE2\x80\x91";  // U+2011, the hyphen that never breaks
constexpr char kSoftHyphen[] = "\xC2\xAD";

// Stops as the layout key holds them.
std::uint64_t Field(int stops) {
  // The clamp and the offset keep a stop count within sixteen unsigned bits: -1 becomes 32767, the
  // two ends become 2768 and 62768. A negative value left as it is would spill ones over the
  // fields above it in the key.
  if (stops < -30000) stops = -30000;
  if (stops > 30000) stops = 30000;
  return static_cast<std::uint16_t>(stops + 32768);
}

// Whatever WriteStyle reads from a block has to be part of this key, or two blocks that need
// different styles would share one. From bit 0 up: two bits of kind, the note bit, three of level,
// centred, protected, eight of spacing, then indent, left and right margin at sixteen each, 64 in
// all. A kind numbered above 3 would run into the note bit.
std::uint64_t LayoutKey(const events::Block& b) {
  int spacing = b.Spacing < 1 ? 1 : b.Spacing > 255 ? 255 : b.Spacing;
  const int level = b.Kind == events::BlockKind::Heading ? b.Level & 7 : 0;
  return static_cast<std::uint64_t>(b.Kind) | static_cast<std::uint64_t>(b.InNote) << 2 |
         static_cast<std::uint64_t>(level) << 3 | static_cast<std::uint64_t>(b.Centred) << 6 |
         static_cast<std::uint64_t>(b.Protected) << 7 | static_cast<std::uint64_t>(spacing) << 8 |
         Field(b.FirstLine - b.Left) << 16 | Field(b.Left) << 32 | Field(b.Right) << 48;
}

// A name and a number: "P12".
CountedString<32> Name(const char* prefix, std::int32_t n) {
  CountedString<32> s{std::string_view(prefix)};
  s.Append(DecimalText(n));
  return s;
}

unsigned Bit(events::Attribute a) {
  return 1u << static_cast<unsigned>(a);
}

// Where the second space of the next two stands, from at on; n for none.
// A plain look at every other byte: a search for the pair would stop at
// every single blank, which prose is full of.
std::size_t NextDoubleSpace(const unsigned char* b, std::size_t at, std::size_t n) {
  // Of two adjacent places one is looked at, so no pair slips through; the neighbours of a blank
  // tell which half of the pair it is. In "ab  c", from 0 on, the look at 1 finds b, the look at 3
  // finds a blank with another before it, and 3 is returned.
  for (std::size_t i = at + 1; i < n; i += 2) {
    if (b[i] != ' ') continue;
    if (b[i - 1] == ' ') return i;
    if (i + 1 < n && b[i + 1] == ' ') return i + 1;
  }
  return n;
}

// A new style begins content.xml again while the text deflated once more
// for it, summed over the document, stays within this.
constexpr std::uint64_t kRestartBytes = std::uint64_t{4} << 20;

}  // namespace

// The sink of the body writer. The scratch file gets the bytes in either case, because a new style
// may call for the text so far to be copied into a fresh content.xml.
void OdtDocument::BodyInto(void* context, const unsigned char* bytes, std::size_t count) {
  auto* self = static_cast<OdtDocument*>(context);
  self->bodyFile_.Put(bytes, count);
  if (self->ahead_) self->package_.Write(bytes, count);
}

// styles_ is flushed so that the newest style is in the copy. body_ needs no flush: what it still
// holds comes through BodyInto later and joins the package behind the text copied here.
void OdtDocument::BeginAhead() {
  package_.OpenEntryAhead("content.xml");
  package_.Write(kContentStart);
  styles_.Flush();
  stylesFile_.CopyTo(zip::ZipPackage::WriteInto, &package_);
  package_.Write(kContentBody);
  bodyFile_.CopyTo(zip::ZipPackage::WriteInto, &package_);
  ahead_ = true;
}

void OdtDocument::StartDocument() {
  started_ = true;
  package_.Open(out_);
  // The mimetype first and stored, so that the package tells what it is.
  package_.OpenEntry("mimetype", zip::Method::kStored);
  package_.Write(kMimeType);
  package_.OpenEntry("META-INF/manifest.xml", zip::Method::kDeflated);
  package_.Write(kManifest);
  bodyFile_.OpenScratch();
  stylesFile_.OpenScratch();
  if (!body_.Open(BodyInto, this) || !styles_.Open(zip::BlockFile::PutInto, &stylesFile_)) {
    writerFailed_ = true;
  }
  slots_ = std::make_unique<StyleSlot[]>(kStyleSlots);
  for (int level = 0; level < events::kOutlineLevels; ++level) {
    places_[level] = HeadingPlace{level, level + 1, level + 1};
  }
  BeginAhead();
}

int OdtDocument::Error() const {
  if (package_.Error() != 0) return package_.Error();
  if (bodyFile_.Error() != 0) return bodyFile_.Error();
  if (stylesFile_.Error() != 0) return stylesFile_.Error();
  if (writerFailed_ || body_.Failed() || styles_.Failed()) return platform::dos::kNotEnoughMemory;
  return 0;
}

void OdtDocument::DocumentTitle(Bytes utf8) {
  title_.Assign(utf8);
}

std::uint32_t OdtDocument::StyleOf(const events::Block& block) {
  const std::uint64_t key = LayoutKey(block);
  // The top twelve bits of the product pick a slot from 0 to 4095. Taken slots are passed one by
  // one, and the search ends because no more than 3072 slots are ever filled, so it meets an empty
  // one.
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 52);
  for (;;) {
    StyleSlot& s = slots_[slot];
    if (s.number == 0) break;
    if (s.layout == key) return s.number;
    slot = (slot + 1) % kStyleSlots;
  }
  const std::uint32_t number = ++styleCount_;
  if (slotsUsed_ < kStyleSlots / 4 * 3) {
    slots_[slot] = StyleSlot{key, number};
    ++slotsUsed_;
  }
  WriteStyle(number, block);
  // The entry begun ahead lacks the new style, so it is dropped. Beginning again costs the text so
  // far: with 3 MiB already spent, a new style after 2 MiB of text would make 5, and content.xml
  // is left to EndDocument. From then on ahead_ stays false.
  if (ahead_) {
    package_.DropEntry();
    ahead_ = false;
    if (restarted_ + bodyFile_.Size() <= kRestartBytes) {
      restarted_ += bodyFile_.Size();
      BeginAhead();
    }
  }
  return number;
}

void OdtDocument::WriteStyle(std::uint32_t number, const events::Block& b) {
  xml::XmlWriter& w = styles_;
  w.Start("style:style");
  w.Attribute("style:name", Name("P", static_cast<std::int32_t>(number)));
  w.Attribute("style:family", "paragraph");
  switch (b.Kind) {
    case events::BlockKind::Heading:
      w.Attribute("style:parent-style-name", Name("Heading_20_", (b.Level & 7) + 1));
      break;
    case events::BlockKind::Title:
      w.Attribute("style:parent-style-name", "Title");
      break;
    default:
      w.Attribute("style:parent-style-name", b.InNote ? "Footnote" : "Standard");
      break;
  }
  w.Start("style:paragraph-properties");
  w.Attribute("fo:margin-left", StopsText(b.Left));
  w.Attribute("fo:margin-right", StopsText(b.Right));
  // The indent counts from the left margin: a heading with its number at stop 0 and its left
  // margin at stop 1 gets an indent of -1 stop.
  w.Attribute("fo:text-indent", StopsText(b.FirstLine - b.Left));
  // The same clamp as in LayoutKey, so that blocks with one key also agree on the height; a
  // spacing of 2 gives 200%.
  int spacing = b.Spacing < 1 ? 1 : b.Spacing > 255 ? 255 : b.Spacing;
  CountedString<16> height;
  height.Append(DecimalText(spacing * 100));
  height.Append('%');
  w.Attribute("fo:line-height", height);
  if (b.Centred) w.Attribute("fo:text-align", "center");
  if (b.Protected) {
    w.Attribute("fo:keep-together", "always");
    if (b.Kind == events::BlockKind::Heading) w.Attribute("fo:keep-with-next", "always");
  }
  w.End();
  w.End();
}

void OdtDocument::StartBlock(const events::Block& block) {
  if (blockOpen_) EndBlock();
  events::Block b = block;
  b.InNote = inNote_;
  const std::uint32_t style = StyleOf(b);
  const bool heading = b.Kind == events::BlockKind::Heading;
  // The note-body tag has waited for the note's first paragraph. It and the other pending markup
  // must go out before body_.Start, which bypasses pending_, or the paragraph would land ahead of
  // the tags that enclose it.
  if (noteBodyDue_) Put(AsBytes("<text:note-body>"));
  noteBodyDue_ = false;
  PutPending();
  body_.Start(heading ? "text:h" : "text:p");
  body_.Attribute("text:style-name", Name("P", static_cast<std::int32_t>(style)));
  if (heading) {
    const int level = b.Level & 7;
    body_.Attribute("text:outline-level", level + 1);
    // The first heading of a level outside notes fixes the place that WriteStyles gets for that
    // level; later ones leave it alone.
    if (!inNote_ && !placed_[level]) {
      placed_[level] = true;
      places_[level] = HeadingPlace{b.FirstLine, b.TextStart, b.Left};
    }
  }
  blockOpen_ = true;
  spaceBefore_ = true;
}

void OdtDocument::EndBlock() {
  if (!blockOpen_) return;
  // CloseSpan only adds its tag to the pending markup, so PutPending has to follow it before End,
  // or the span would close outside its paragraph.
  CloseSpan();
  PutPending();
  body_.End();
  blockOpen_ = false;
}

void OdtDocument::EnsureBlock() {
  if (!blockOpen_) StartBlock(events::Block{});
}

// Spans follow the characters, not the attribute events: an attribute switched on and off with
// nothing written between leaves no span. Names are compared by address, and an empty name stands
// for plain text.
void OdtDocument::EnsureSpan() {
  const char* style = TextStyleName(attributes_);
  if (spanOpen_ && spanStyle_ == style) return;
  CloseSpan();
  if (*style == 0) return;
  Put(AsBytes("<text:span text:style-name=\""));
  Put(AsBytes(style));
  Put(AsBytes("\">"));
  spanOpen_ = true;
  spanStyle_ = style;
}

void OdtDocument::CloseSpan() {
  if (!spanOpen_) return;
  Put(AsBytes("</text:span>"));
  spanOpen_ = false;
}

// The markup gathers here and goes to the writer in one piece, before text
// and at a paragraph's end: it holds nothing but fixed tags and numbers.
void OdtDocument::Put(Bytes markup) {
  if (pending_.size() + markup.size() > pending_.capacity()) PutPending();
  pending_.Append(markup);
}

void OdtDocument::PutPending() {
  body_.Markup(pending_);
  pending_.Clear();
}

void OdtDocument::PutEscaped(Bytes utf8) {
  PutPending();
  body_.Text(utf8);
}

// A space after a space, or first in the paragraph, is written as text:s
// so that it is kept: ODF readers collapse the others.
void OdtDocument::PutText(Bytes utf8) {
  EnsureBlock();
  EnsureSpan();
  const unsigned char* b = utf8.data();
  const std::size_t n = utf8.size();
  std::size_t start = 0;
  // A blank at the start is lost only while spaceBefore_ holds; otherwise the first one lost is
  // the second of a pair. "a   b" goes out as "a ", one text:s with a count of 2, and "b".
  std::size_t i = n > 0 && b[0] == ' ' && spaceBefore_ ? 0 : NextDoubleSpace(b, 0, n);
  while (i < n) {
    // The space at i is lost; so are the ones after it.
    if (i > start) PutEscaped(utf8.subspan(start, i - start));
    std::size_t run = 0;
    while (i < n && b[i] == ' ') ++run, ++i;
    if (run > 1) {
      Put(AsBytes("<text:s text:c=\""));
      Put(DecimalText(static_cast<std::int32_t>(run)));
      Put(AsBytes("\"/>"));
    } else {
      Put(AsBytes("<text:s/>"));
    }
    start = i;
    i = NextDoubleSpace(b, i, n);
  }
  if (n > start) PutEscaped(utf8.subspan(start, n - start));
  if (n > 0) spaceBefore_ = b[n - 1] == ' ';
}

void OdtDocument::Text(Bytes utf8) {
  PutText(utf8);
}

void OdtDocument::Tab() {
  EnsureBlock();
  EnsureSpan();
  Put(AsBytes("<text:tab/>"));
  spaceBefore_ = true;
}

// A character the document puts in, not one of the outline's texts: it
// needs no escaping and joins the markup.
void OdtDocument::PutFixed(Bytes utf8) {
  EnsureBlock();
  EnsureSpan();
  const bool space = utf8.size() == 1 && utf8[0] == ' ';
  Put(space && spaceBefore_ ? AsBytes("<text:s/>") : utf8);
  spaceBefore_ = space;
}

void OdtDocument::SoftReturn(bool blank) {
  if (blank) PutFixed(AsBytes(" "));
}

void OdtDocument::HardSpace() {
  PutFixed(AsBytes(kHardSpace));
}
void OdtDocument::HardHyphen() {
  PutFixed(AsBytes(kHardHyphen));
}
void OdtDocument::SoftHyphen() {
  PutFixed(AsBytes(kSoftHyphen));
}

void OdtDocument::AttributeOn(events::Attribute a) {
  attributes_ |= Bit(a);
}
void OdtDocument::AttributeOff(events::Attribute a) {
  attributes_ &= ~Bit(a);
}

// The id comes from a count of the document's own, so it stays unique even if an ordinal repeats.
// The span is closed first so that the note stands outside it.
void OdtDocument::StartNote(std::int32_t ordinal) {
  if (inNote_) EndNote();
  EnsureBlock();
  CloseSpan();
  Put(AsBytes("<text:note text:id=\"ftn"));
  Put(DecimalText(++noteCount_));
  Put(AsBytes("\" text:note-class=\"footnote\"><text:note-citation>"));
  Put(DecimalText(ordinal));
  Put(AsBytes("</text:note-citation>"));
  noteBodyDue_ = true;
  mainAttributes_ = attributes_;
  attributes_ = 0;
  inNote_ = true;
  // The paragraph around the note is still open in the writer. Clearing the flag makes StartBlock
  // nest the note's paragraph in it instead of ending it.
  blockOpen_ = false;
}

void OdtDocument::EndNote() {
  if (!inNote_) return;
  EndBlock();
  // A note with no paragraph has an empty body.
  Put(AsBytes(noteBodyDue_ ? "<text:note-body/></text:note>" : "</text:note-body></text:note>"));
  noteBodyDue_ = false;
  inNote_ = false;
  // Back in the paragraph around the note: its attributes return, whatever the note switched, and
  // the next character opens their span again. A blank right after the note is written as text:s.
  attributes_ = mainAttributes_;
  blockOpen_ = true;
  spaceBefore_ = true;
}

void OdtDocument::EndDocument() {
  if (!started_ || ended_) return;
  ended_ = true;
  // The note goes first, since it lies inside the paragraph that EndBlock then ends.
  EndNote();
  EndBlock();
  PutPending();
  // Closing the writer sends its last bytes through BodyInto, so with ahead_ set the whole text is
  // in the package before kContentEnd is written.
  body_.Close();
  styles_.Close();
  bodyFile_.Flush();
  stylesFile_.Flush();
  if (Error() == 0) {
    if (ahead_) {
      // Every style came before content.xml was begun: it is all deflated.
      package_.Write(kContentEnd);
    } else {
      package_.OpenEntry("content.xml", zip::Method::kDeflated);
      package_.Write(kContentStart);
      stylesFile_.CopyTo(zip::ZipPackage::WriteInto, &package_);
      package_.Write(kContentBody);
      bodyFile_.CopyTo(zip::ZipPackage::WriteInto, &package_);
      package_.Write(kContentEnd);
    }
    package_.OpenEntry("styles.xml", zip::Method::kDeflated);
    // places_ is final only now that the last heading has come, which is why styles.xml follows
    // the text.
    if (!WriteStyles(package_, places_)) writerFailed_ = true;
    package_.OpenEntry("meta.xml", zip::Method::kDeflated);
    if (!WriteMeta(package_, title_.bytes())) writerFailed_ = true;
  }
  // After an error too, the package and both scratch files are closed.
  package_.Close();
  bodyFile_.Close();
  stylesFile_.Close();
}

}  // namespace talvo::odt

#include "htmlout/html_page.h"

#include <string_view>

#include "htmlout/characters.h"
#include "textutil/integer.h"
#include "wpout/wp_codes.h"

namespace talvo::html {

namespace {

constexpr std::string_view kHeadStart =
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
constexpr std::string_view kHeadEnd =
    "</title>\n"
    "<style>\n"
    "body{max-width:6.5in;margin:1in auto;padding:0 1em;font-family:\"Times New Roman\",Times,"
    "serif;font-size:12pt;line-height:1.2}\n"
    "p,h1,h2,h3,h4,h5,h6,ol,li{margin:0}\n"
    "h1,h2,h3,h4,h5,h6{font-size:1em;font-weight:bold}\n"
    "h1{font-size:1.2em}\n"
    ".num{display:inline-block;text-indent:0}\n"
    ".title,.centre{text-align:center}\n"
    ".double{line-height:2.4}\n"
    ".blank{min-height:1.2em}\n"
    ".blank.double{min-height:2.4em}\n"
    ".keep{break-inside:avoid}\n"
    "h1.keep,h2.keep,h3.keep,h4.keep,h5.keep,h6.keep{break-after:avoid}\n"
    ".tab{white-space:pre}\n"
    ".notes{margin-top:2em}\n"
    ".fnref{line-height:0}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";
constexpr std::string_view kUntitled = "Outline";
constexpr std::string_view kNotesStart =
    "<section class=\"notes\" role=\"doc-endnotes\">\n<hr>\n<ol>\n";
constexpr std::string_view kNotesEnd = "</ol>\n</section>\n";
constexpr std::string_view kPageEnd = "</body>\n</html>\n";

// Attribute bits in the order their elements nest, outermost first.
constexpr std::string_view kInlineTags[] = {"b", "u", "sup", "sub"};
constexpr unsigned kInlineCount = 4;

unsigned AttributeBit(unsigned char attribute) {
  switch (attribute) {
    case wp::Wp50Bold:
      return 1;
    case wp::Wp50Underline:
      return 2;
    case wp::Wp50Superscript:
      return 4;
    case wp::Wp50Subscript:
      return 8;
    default:
      return 0;
  }
}

using Small = CountedString<255>;

// Tab stops lie half an inch apart, as WordPerfect sets them.
void AppendStops(Small& out, int stops) {
  if (stops < 0) out.Append('-');
  int n = stops < 0 ? -stops : stops;
  out.Append(DecimalText(n / 2));
  if (n % 2 != 0) out.Append(AsBytes(".5"));
  out.Append(AsBytes("in"));
}

// The escaped form of an ASCII character that could be read as markup.
std::string_view Escape(char32_t c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

// Codes in front of a paragraph's text move it by at most this many stops.
constexpr int kMaxStops = 200;

}  // namespace

void HtmlPage::Start(platform::FileHandle out) {
  *this = HtmlPage();
  out_ = out;
  main_.Open(out);
  mainFlow_.out = &main_;
  mainFlow_.main = true;
  flow_ = &mainFlow_;
}

int HtmlPage::Error() const {
  if (main_.error() != 0) return main_.error();
  if (scratchError_ != 0) return scratchError_;
  return notes_.error();
}

int HtmlPage::Take(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Byte(bytes[i]);
  return Error();
}

void HtmlPage::Byte(unsigned char b) {
  if (noteEndLeft_ > 0) {
    if (--noteEndLeft_ == 0) CloseNote();
    return;
  }
  const bool noteText = inNote_;
  if (skip_ > 0) {
    --skip_;
  } else if (codeNeeded_ > 0) {
    code_[codeLength_++] = b;
    if (codeLength_ == codeNeeded_) Code();
  } else if (wp::Wp50FixedCodeSize(b) != 0 || b >= wp::Wp50FirstGroup) {
    code_[0] = b;
    codeLength_ = 1;
    codeNeeded_ = b >= wp::Wp50FirstGroup ? 4 : wp::Wp50FixedCodeSize(b);
  } else {
    Character(b);
  }
  if (noteText) CountNoteByte();
}

// The footnote's length says where its end code stands; a code cut short
// there is dropped.
void HtmlPage::CountNoteByte() {
  if (!inNote_ || noteLeft_ == 0 || --noteLeft_ != 0) return;
  codeNeeded_ = 0;
  codeLength_ = 0;
  skip_ = 0;
  noteEndLeft_ = 4;
}

void HtmlPage::Code() {
  const unsigned char group = code_[0];
  const std::size_t length = codeLength_;
  codeNeeded_ = 0;
  codeLength_ = 0;
  if (group >= wp::Wp50FirstGroup && length == 4) {
    // Only the header of a variable-length code so far.
    std::uint32_t size = code_[2] | static_cast<std::uint32_t>(code_[3]) << 8;
    bool wanted = (group == wp::Wp50FormatGroup && size == 8) ||
                  (group == wp::Wp50ParagraphNumberGroup && size == 24) ||
                  (group == wp::Wp50FootnoteGroup && size >= 20 && !inNote_);
    if (!wanted) {
      skip_ = size;
      return;
    }
    codeLength_ = 4;
    codeNeeded_ = group == wp::Wp50FootnoteGroup ? wp::Wp50FootnoteStartTemplate.size() : 4 + size;
    return;
  }
  switch (group) {
    case wp::Wp50ExtendedCharacter:
      Text(UnicodeOfWp50Character(code_[2], code_[1]));
      break;
    case wp::Wp50TabFunction:
      if (code_[wp::Wp50CentreOffset] == wp::Wp50CentreFlag) {
        if (!flow_->open) flow_->centred = true;
      } else {
        Tab();
      }
      break;
    case wp::Wp50IndentFunction:
      if (flow_->open) {
        Tab();
      } else if (flow_->stops < kMaxStops) {
        flow_->margin = ++flow_->stops;
        if (code_[1] == wp::Wp50LeftRightIndentFlag) ++flow_->right;
      }
      break;
    case wp::Wp50AttributeOn:
    case wp::Wp50AttributeOff:
      Attribute(code_[1], group == wp::Wp50AttributeOn);
      break;
    case wp::Wp50BlockProtect:
      flow_->protect = code_[1] == 0;
      break;
    case wp::Wp50FormatGroup: {
      // The new spacing in 1/256 lines, low byte first: its high byte is n.
      unsigned char lines = code_[wp::Wp50LineSpacingOffset + 1];
      flow_->spacing = lines == 0 ? 1 : lines;
      break;
    }
    case wp::Wp50FootnoteGroup:
      // The note's text: its length less the rest of the start code and the end code.
      OpenNote((code_[2] | static_cast<std::uint32_t>(code_[3]) << 8) - 20);
      break;
    case wp::Wp50ParagraphNumberGroup:
      Number(code_[wp::Wp50ParagraphNumberLevelOffset]);
      break;
    default:  // end of indent: the paragraph's end ends its indent here
      break;
  }
}

void HtmlPage::Character(unsigned char b) {
  switch (b) {
    case wp::HardReturn:
    case 0x0C:  // hard page
      EndBlock();
      break;
    case wp::SoftReturn:
    case 0x0B:  // soft page
      // A soft return stands for a blank, except where a line broke at a
      // hyphen.
      if (flow_->open && !flow_->afterHyphen)
        PutText(reinterpret_cast<const unsigned char*>("\n"), 1);
      if (flow_->main && !titleDone_ && !title_.empty()) title_.Append(' ');
      flow_->afterHyphen = false;
      break;
    case 0x09:
      Tab();
      break;
    case wp::EndOfCentredLine:
      break;
    case wp::HardSpace:
      Text(U'\u00A0');
      break;
    case wp::HardHyphen:
      Text(U'-');
      flow_->afterHyphen = true;
      break;
    case wp::SoftHyphen:
      Text(U'\u00AD');
      flow_->afterHyphen = true;
      break;
    default:
      Text(b >= 0x20 && b < 0x7F ? b : kReplacementCharacter);
      break;
  }
}

void HtmlPage::Text(char32_t c) {
  Flow& f = *flow_;
  if (!f.open) OpenBlock();
  SyncInline();
  f.afterHyphen = false;
  std::string_view escaped = Escape(c);
  unsigned char utf8[4];
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(escaped.data());
  std::size_t n = escaped.size();
  if (n == 0) {
    n = EncodeUtf8(c, utf8);
    bytes = utf8;
  }
  PutText(bytes, n);
  if (f.main && !titleDone_ && title_.size() + n <= title_.capacity()) {
    title_.Append(Bytes(bytes, n));
  }
}

void HtmlPage::PutText(const unsigned char* bytes, std::size_t n) {
  if (flow_->out == &main_ && !headWritten_ && main_.Room() < n) WriteHead();
  flow_->out->Put(bytes, n);
}

void HtmlPage::PutMain(std::string_view text) {
  Flow* was = flow_;
  flow_ = &mainFlow_;
  PutText(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  flow_ = was;
}

void HtmlPage::OpenBlock() {
  Flow& f = *flow_;
  const bool heading = f.numberStop >= 0;
  const int first = heading ? f.numberStop : f.stops;
  Small open;
  open.Append('<');
  if (heading) {
    int h = f.level < 5 ? f.level + 1 : 6;
    f.tag[0] = 'h';
    f.tag[1] = static_cast<char>('0' + h);
  } else {
    f.tag[0] = 'p';
    f.tag[1] = 0;
  }
  open.Append(AsBytes(f.tag));
  Put(open.view());

  Small classes;
  auto addClass = [&classes](std::string_view name) {
    if (!classes.empty()) classes.Append(' ');
    classes.Append(AsBytes(name));
  };
  if (heading && f.level >= 6) addClass(f.level == 6 ? "level7" : "level8");
  if (f.centred) addClass(f.main && !headingSeen_ ? "title" : "centre");
  if (f.spacing >= 2) addClass("double");
  if (f.protect) addClass("keep");
  if (!classes.empty()) {
    Put(" class=\"");
    Put(classes.view());
    Put("\"");
  }

  Small style;
  if (!f.centred) {
    if (f.margin != 0) {
      style.Append(AsBytes("margin-left:"));
      AppendStops(style, f.margin);
      style.Append(';');
    }
    if (f.right != 0) {
      style.Append(AsBytes("margin-right:"));
      AppendStops(style, f.right);
      style.Append(';');
    }
    if (first != f.margin) {
      style.Append(AsBytes("text-indent:"));
      AppendStops(style, first - f.margin);
      style.Append(';');
    }
  }
  if (!style.empty()) {
    style.SetLength(style.size() - 1);
    Put(" style=\"");
    Put(style.view());
    Put("\"");
  }
  Put(">");
  f.open = true;

  if (heading) {
    Put("<span class=\"num\"");
    if (f.stops > f.numberStop) {
      Small width;
      width.Append(AsBytes(" style=\"min-width:"));
      AppendStops(width, f.stops - f.numberStop);
      width.Append('"');
      Put(width.view());
    }
    Put(">");
    Put(f.number.view());
    Put("</span> ");
  }
}

void HtmlPage::ResetBlock(Flow& f) {
  f.open = false;
  f.stops = 0;
  f.margin = 0;
  f.right = 0;
  f.numberStop = -1;
  f.number.Clear();
  f.centred = false;
  f.afterHyphen = false;
}

void HtmlPage::EndBlock() {
  Flow& f = *flow_;
  if (!f.open && f.numberStop < 0) {
    // An empty line.
    Put(f.spacing >= 2 ? "<p class=\"blank double\"></p>\n" : "<p class=\"blank\"></p>\n");
    ResetBlock(f);
    return;
  }
  if (!f.open) OpenBlock();
  CloseInline(0);
  Put("</");
  Put(f.tag);
  Put(">\n");
  ResetBlock(f);
  if (f.main && !titleDone_ && !title_.empty()) {
    titleDone_ = true;
    WriteHead();
  }
}

// Opens the elements of the attributes that are on, closing first whatever
// would not nest in the fixed order.
void HtmlPage::SyncInline() {
  Flow& f = *flow_;
  unsigned first = kInlineCount;
  for (unsigned i = 0; i < kInlineCount; ++i) {
    if (((f.active ^ f.openInline) >> i & 1u) != 0) {
      first = i;
      break;
    }
  }
  if (first == kInlineCount) return;
  CloseInline(first);
  for (unsigned i = first; i < kInlineCount; ++i) {
    if ((f.active >> i & 1u) == 0) continue;
    Put("<");
    Put(kInlineTags[i]);
    Put(">");
    f.openInline |= 1u << i;
  }
}

// Closes the open inline elements from the innermost out to the one at
// index from.
void HtmlPage::CloseInline(unsigned from) {
  Flow& f = *flow_;
  for (unsigned i = kInlineCount; i-- > from;) {
    if ((f.openInline >> i & 1u) == 0) continue;
    Put("</");
    Put(kInlineTags[i]);
    Put(">");
    f.openInline &= ~(1u << i);
  }
}

void HtmlPage::Attribute(unsigned char attribute, bool on) {
  Flow& f = *flow_;
  unsigned bit = AttributeBit(attribute);
  if (bit == 0) return;
  if (on) {
    f.active |= bit;
    return;
  }
  f.active &= ~bit;
  if ((f.openInline & bit) == 0) return;
  unsigned index = 0;
  while ((1u << index) != bit) ++index;
  CloseInline(index);
}

void HtmlPage::Tab() {
  Flow& f = *flow_;
  if (!f.open) {
    if (f.stops < kMaxStops) ++f.stops;
    return;
  }
  SyncInline();
  Put("<span class=\"tab\">\t</span>");
  f.afterHyphen = false;
  if (f.main && !titleDone_ && !title_.empty()) title_.Append(' ');
}

void HtmlPage::Number(unsigned char levelByte) {
  Flow& f = *flow_;
  // Style F sets the high bit. A level above the first (-1 in seven bits)
  // is shown as the first; a ninth as the eighth, the deepest there is.
  int level = levelByte & 0x7F;
  if (level == 0x7F) level = 0;
  if (level >= events::kOutlineLevels) level = events::kOutlineLevels - 1;
  if (f.open || f.numberStop >= 0) EndBlock();
  f.level = level;
  f.numberStop = f.stops;
  f.number = events::OutlineNumberText(level, numbers_.Count(level));
  if (f.main) headingSeen_ = true;
}

void HtmlPage::OpenNote(std::uint32_t textBytes) {
  Flow& m = mainFlow_;
  flow_ = &m;
  if (!m.open) OpenBlock();
  ++noteCount_;
  Small ref;
  ref.Append(AsBytes("<sup class=\"fnref\"><a href=\"#fn"));
  ref.Append(DecimalText(noteCount_));
  ref.Append(AsBytes("\" id=\"fnref"));
  ref.Append(DecimalText(noteCount_));
  ref.Append(AsBytes("\" role=\"doc-noteref\">"));
  ref.Append(DecimalText(noteCount_));
  Put(ref.view());
  Put("</a></sup>");
  m.afterHyphen = false;

  if (!notes_.is_open() && scratchError_ == 0) {
    platform::FileHandle scratch = platform::kNoFile;
    scratchError_ = platform::Get().OpenScratch(scratch);
    if (scratchError_ == 0) notes_.Open(scratch);
  }
  noteFlow_ = Flow();
  noteFlow_.out = &notes_;
  noteFlow_.main = false;
  flow_ = &noteFlow_;
  Small item;
  item.Append(AsBytes("<li id=\"fn"));
  item.Append(DecimalText(noteCount_));
  item.Append(AsBytes("\" role=\"doc-endnote\">\n"));
  Put(item.view());
  inNote_ = true;
  noteLeft_ = textBytes;
  if (noteLeft_ == 0) noteEndLeft_ = 4;
}

void HtmlPage::CloseNote() {
  Flow& f = noteFlow_;
  flow_ = &f;
  if (!f.open) OpenBlock();
  CloseInline(0);
  Small back;
  back.Append(AsBytes(" <a href=\"#fnref"));
  back.Append(DecimalText(noteCount_));
  back.Append(AsBytes("\" class=\"back\" role=\"doc-backlink\">\u21A9\uFE0E</a></"));
  back.Append(AsBytes(f.tag));
  back.Append(AsBytes(">\n</li>\n"));
  Put(back.view());
  ResetBlock(f);
  flow_ = &mainFlow_;
  inNote_ = false;
  noteLeft_ = 0;
}

void HtmlPage::WriteHead() {
  if (headWritten_) return;
  headWritten_ = true;
  // The head goes out ahead of everything the main stream holds.
  auto write = [this](std::string_view text) {
    if (main_.error() != 0 || text.empty()) return;
    std::size_t written = 0;
    int err = platform::Get().Write(out_, reinterpret_cast<const unsigned char*>(text.data()),
                                    text.size(), written);
    if (err == 0 && written < text.size()) err = platform::dos::kShortWrite;
    main_.set_error(err);
  };
  write(kHeadStart);
  write(title_.empty() ? kUntitled : title_.view());
  write(kHeadEnd);
}

void HtmlPage::CopyNotes() {
  notes_.Flush();
  if (Error() != 0) return;
  int err = platform::Get().Rewind(notes_.file());
  unsigned char block[4096];
  for (;;) {
    if (err != 0) break;
    std::size_t got = 0;
    err = platform::Get().Read(notes_.file(), block, sizeof block, got);
    if (err != 0 || got == 0) break;
    main_.Put(block, got);
  }
  if (err != 0) scratchError_ = err;
}

int HtmlPage::Finish() {
  if (inNote_) CloseNote();
  noteEndLeft_ = 0;
  codeNeeded_ = 0;
  codeLength_ = 0;
  skip_ = 0;
  flow_ = &mainFlow_;
  if (mainFlow_.open || mainFlow_.numberStop >= 0) EndBlock();
  if (!headWritten_) WriteHead();
  if (noteCount_ > 0) {
    main_.Put(kNotesStart);
    CopyNotes();
    main_.Put(kNotesEnd);
  }
  main_.Put(kPageEnd);
  main_.Flush();
  int err = Error();
  if (notes_.is_open()) {
    platform::Get().Close(notes_.file());  // a scratch file: nothing is lost
    notes_.Open(platform::kNoFile);
  }
  return err;
}

}  // namespace talvo::html

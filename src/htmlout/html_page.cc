#include "htmlout/html_page.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "htmlout/html_escape.h"
#include "htmlout/page_head.h"
#include "textutil/integer.h"

namespace talvo::html {

namespace {

// Attribute bits in the order their elements nest, outermost first, and
// their elements' tags, each copied whole.
constexpr unsigned kInlineCount = 4;
constexpr std::size_t kTagRoom = 8;
using Tag = PaddedText<kTagRoom>;
constexpr Tag MakeTag(std::string_view text) {
  return MakePaddedText<kTagRoom>(text);
}
constexpr Tag kOpenTags[kInlineCount] = {MakeTag("<b>"), MakeTag("<u>"), MakeTag("<sup>"),
                                         MakeTag("<sub>")};
constexpr Tag kCloseTags[kInlineCount] = {MakeTag("</b>"), MakeTag("</u>"), MakeTag("</sup>"),
                                          MakeTag("</sub>")};

unsigned AttributeBit(events::Attribute a) {
  switch (a) {
    case events::Attribute::Bold:
      return 1;
    case events::Attribute::Underline:
      return 2;
    case events::Attribute::Superscript:
      return 4;
    case events::Attribute::Subscript:
      return 8;
  }
  return 0;
}

using Small = CountedString<255>;

constexpr std::string_view kNoBreakSpace = "\u00A0";

constexpr ByteList kEscaped = MakeByteList(kEscapedBytes, std::size(kEscapedBytes));
constexpr std::size_t kMostPerByte = 6;  // &quot;

// Text is escaped in pieces of at most this many bytes, so that the room it
// takes stays a small part of the buffer.
constexpr std::size_t kTextPiece = 512;

// A piece of markup built in place: literals are copied by their known
// sizes, and whatever would pass the room is cut.
class Piece {
 public:
  static constexpr std::size_t kRoom = 512;
  template <std::size_t N>
  void Add(const char (&text)[N]) {
    static_assert(N - 1 <= 64);
    if (size_ + 64 > kRoom) return;
    std::memcpy(data_ + size_, text, N - 1);
    size_ += N - 1;
  }
  void Add(Bytes b) {
    const std::size_t n = b.size() < kRoom - size_ ? b.size() : kRoom - size_;
    if (n > 0) std::memcpy(data_ + size_, b.data(), n);
    size_ += n;
  }
  void Add(char c) {
    if (size_ < kRoom) data_[size_++] = static_cast<unsigned char>(c);
  }
  void AddNumber(std::int32_t n) {
    if (n >= 0 && n < 10) {
      Add(static_cast<char>('0' + n));
    } else {
      Add(DecimalText(n).bytes());
    }
  }
  // Tab stops lie half an inch apart, as WordPerfect sets them.
  void AddStops(int stops) {
    if (stops < 0) Add('-');
    int n = stops < 0 ? -stops : stops;
    AddNumber(n / 2);
    if (n % 2 != 0) Add(".5");
    Add("in");
  }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  unsigned char data_[kRoom];
  std::size_t size_ = 0;
};

// The length of the UTF-8 character that begins with lead.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

HtmlPage::HtmlPage(platform::FileHandle out, Bytes language) : out_(out), language_(language) {
  main_.Open(out);
  mainFlow_.out = &main_;
  noteFlow_.out = &notes_;
  noteFlow_.main = false;
}

int HtmlPage::Error() const {
  if (main_.Error() != 0) return main_.Error();
  if (scratchError_ != 0) return scratchError_;
  return notes_.Error();
}

// One character of the text, escaped; the title gathers it until it is
// complete.
void HtmlPage::PutCharacter(const unsigned char* bytes, std::size_t n) {
  std::string_view escaped = n == 1 ? Escape(bytes[0]) : std::string_view();
  if (!escaped.empty()) {
    bytes = reinterpret_cast<const unsigned char*>(escaped.data());
    n = escaped.size();
  }
  const bool blank = n == 1 && bytes[0] == ' ';
  if (blank && lastBlank_) {
    Put(kNoBreakSpace);
  } else {
    PutText(bytes, n);
  }
  lastBlank_ = blank;
  if (flow_->main && !titleDone_ && title_.size() + n <= title_.capacity()) {
    title_.Append(Bytes(bytes, n));
  }
}

// Most text needs no element opened, fits the buffer and is copied whole:
// that is done here, all else in TextWithCare.
void HtmlPage::TextIn(Bytes utf8, std::size_t readable) {
  Flow& f = *flow_;
  const std::size_t n = utf8.size();
  if ((f.main && !headWritten_) || n > kTextPiece) [[unlikely]] {
    TextWithCare(utf8);
    return;
  }
  if (f.active != f.openInline) SyncInlineChanged();
  HtmlStream& out = *f.out;
  if (n * kMostPerByte + kCopySlack > out.Room()) [[unlikely]] {
    TextWithCare(utf8);
    return;
  }
  const unsigned char* p = utf8.data();
  unsigned char* to = out.Reserve(0);
  const std::size_t plain = CopyPlainSpan(kEscaped, ' ', lastBlank_, p, n, to, readable);
  if (plain != n) [[unlikely]] {
    PutEscapedFrom(p, n, plain, to);
    return;
  }
  out.Commit(to + n);
  lastBlank_ = p[n - 1] == ' ';
}

#if defined(__SSE2__)
namespace {

constexpr std::size_t kVector = 16;

}  // namespace
#endif

// Most runs end within their first sixteen bytes and need no escape: they
// are copied here, all else in PrintableRunAt.
std::size_t HtmlPage::PrintableRun(const unsigned char* p, std::size_t readable) {
#if defined(__SSE2__)
  Flow& f = *flow_;
  HtmlStream& out = *f.out;
  // A run is taken up to kTextPiece bytes at a time, so that one reserve
  // covers its escaped form.
  if ((f.main && !headWritten_) || readable < kVector ||
      out.Room() < kTextPiece * kMostPerByte + kCopySlack) [[unlikely]] {
    return PrintableRunWithCare(p, readable);
  }
  if (f.active != f.openInline) SyncInlineChanged();
  unsigned char* to = out.Reserve(0);
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
  const std::uint32_t ends = byte_scan::PrintableEnds16(v);
  std::uint32_t found = 0;
  const std::uint32_t escaped =
      byte_scan::NotPlain16(kEscaped, _mm_set1_epi8(' '), lastBlank_ ? 1u : 0u, v, found);
  if (ends != 0) [[likely]] {
    const auto n = static_cast<std::size_t>(__builtin_ctz(ends));
    if ((escaped & ((1u << n) - 1)) == 0) [[likely]] {
      out.Commit(to + n);
      lastBlank_ = p[n - 1] == ' ';
      return n;
    }
  } else if (escaped == 0 && readable >= 2 * kVector) {
    // The next sixteen, where the rest of most longer runs ends.
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + kVector));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + kVector), w);
    const std::uint32_t ends2 = byte_scan::PrintableEnds16(w);
    const std::uint32_t escaped2 =
        byte_scan::NotPlain16(kEscaped, _mm_set1_epi8(' '), found >> 15, w, found);
    if (ends2 != 0) [[likely]] {
      const auto n = static_cast<std::size_t>(__builtin_ctz(ends2));
      if ((escaped2 & ((1u << n) - 1)) == 0) [[likely]] {
        out.Commit(to + kVector + n);
        lastBlank_ = p[kVector + n - 1] == ' ';
        return kVector + n;
      }
    } else if (escaped2 == 0) {
      return PrintableRunAt(p, readable, to, 2 * kVector, found >> 15);
    }
  }
  return PrintableRunAt(p, readable, to, 0, lastBlank_ ? 1u : 0u);
#else
  return PrintableRunWithCare(p, readable);
#endif
}

#if defined(__SSE2__)
// The run at p, inline elements in place and room for kTextPiece bytes
// escaped at to, from k (a multiple of sixteen, the bytes in front of it
// plain and copied; before: the one in front of it is a blank).
std::size_t HtmlPage::PrintableRunAt(const unsigned char* p, std::size_t readable,
                                     unsigned char* to, std::size_t k, std::uint32_t before) {
  const __m128i blanks = _mm_set1_epi8(' ');
  for (;;) {
    if (k + kVector > readable || k + kVector > kTextPiece) break;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), v);
    const std::uint32_t ends = byte_scan::PrintableEnds16(v);
    std::uint32_t found = 0;
    const std::uint32_t escaped = byte_scan::NotPlain16(kEscaped, blanks, before, v, found);
    if ((ends | escaped) != 0) {
      const std::uint32_t inRun = ends != 0 ? (1u << __builtin_ctz(ends)) - 1 : 0xFFFFu;
      const std::uint32_t first = escaped & inRun;
      if (first == 0) {
        // Plain to the run's end.
        const std::size_t n = k + static_cast<std::size_t>(__builtin_ctz(ends));
        flow_->out->Commit(to + n);
        lastBlank_ = p[n - 1] == ' ';
        return n;
      }
      std::size_t n =
          ends != 0 ? k + static_cast<std::size_t>(__builtin_ctz(ends))
                    : k + kVector + PrintableAsciiSpan(p + k + kVector, readable - k - kVector);
      if (n > kTextPiece) n = kTextPiece;
      PutEscapedFrom(p, n, k + static_cast<std::size_t>(__builtin_ctz(first)), to);
      return n;
    }
    k += kVector;
    before = found >> 15;
  }
  flow_->out->Commit(to + k);
  lastBlank_ = p[k - 1] == ' ';
  return k;
}
#endif

std::size_t HtmlPage::PrintableRunWithCare(const unsigned char* p, std::size_t readable) {
  const std::size_t n = 1 + PrintableAsciiSpan(p + 1, readable - 1);
  TextIn(Bytes(p, n), readable);
  return n;
}

void HtmlPage::TextWithCare(Bytes utf8) {
  SyncInline();
  const unsigned char* p = utf8.data();
  const unsigned char* end = p + utf8.size();
  if (flow_->main && !headWritten_) {
    // Until the head is out, a character at a time: the head goes out in
    // front of the first character that does not fit.
    while (p < end) {
      std::size_t n = Utf8Length(*p);
      if (n > static_cast<std::size_t>(end - p)) n = static_cast<std::size_t>(end - p);
      PutCharacter(p, n);
      p += n;
    }
    return;
  }
  while (p < end) {
    std::size_t n = static_cast<std::size_t>(end - p);
    if (n > kTextPiece) n = kTextPiece;
    PutEscaped(p, n);
    p += n;
  }
}

// Text escaped straight into the buffer: the plain stretches are copied whole
// and the bytes between them written one by one. A blank after a blank is a
// no-break space, so that a run of blanks keeps its width as the browser
// would fold it.
void HtmlPage::PutEscaped(const unsigned char* p, std::size_t n) {
  unsigned char* out = flow_->out->Reserve(n * kMostPerByte + kCopySlack);
  const std::size_t plain = CopyPlainSpan(kEscaped, ' ', lastBlank_, p, n, out);
  if (plain == n) [[likely]] {
    flow_->out->Commit(out + n);
    lastBlank_ = p[n - 1] == ' ';
    return;
  }
  PutEscapedFrom(p, n, plain, out);
}

// The rest of PutEscaped's text from the byte at i, which is not plain; out:
// where it goes.
void HtmlPage::PutEscapedFrom(const unsigned char* p, std::size_t n, std::size_t i,
                              unsigned char* out) {
  out += i;
  bool blank = i > 0 ? p[i - 1] == ' ' : lastBlank_;
  for (;;) {
    const unsigned char c = p[i++];
    if (c == ' ') {
      *out++ = 0xC2;  // U+00A0, after a blank
      *out++ = 0xA0;
    } else {
      std::string_view e = Escape(c);
      std::memcpy(out, e.data(), e.size());
      out += e.size();
      blank = false;
    }
    if (i == n) break;
    const std::size_t plain = CopyPlainSpan(kEscaped, ' ', blank, p + i, n - i, out);
    out += plain;
    i += plain;
    if (plain > 0) blank = p[i - 1] == ' ';
    if (i == n) break;
  }
  flow_->out->Commit(out);
  lastBlank_ = blank;
}

void HtmlPage::TitleBlank() {
  if (flow_->main && !titleDone_ && !title_.empty()) title_.Append(' ');
}

void HtmlPage::SoftReturn(bool blank) {
  // A soft return stands for a blank, except where a line broke at a hyphen.
  if (blank) {
    Put("\n");
    lastBlank_ = true;
  }
  TitleBlank();
}

void HtmlPage::Tab() {
  SyncInline();
  Put("<span class=\"tab\">\t</span>");
  lastBlank_ = false;
  TitleBlank();
}

// A character that is never escaped nor a blank.
void HtmlPage::PutSign(std::string_view utf8) {
  SyncInline();
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  if (flow_->main && !headWritten_) {
    PutCharacter(bytes, utf8.size());
    return;
  }
  flow_->out->Put(bytes, utf8.size());
  lastBlank_ = false;
}

void HtmlPage::HardSpace() {
  PutSign("\u00A0");
}
// A hyphen that the line never breaks at, as the hard hyphen is.
void HtmlPage::HardHyphen() {
  PutSign("\u2011");
}
void HtmlPage::SoftHyphen() {
  PutSign("\u00AD");
}

void HtmlPage::StartBlock(const events::Block& block) {
  Flow& f = *flow_;
  if (block.InNote) CloseNoteBlock();
  if (block.Kind == events::BlockKind::Blank) {
    Put(block.Spacing >= 2 ? "<p class=\"blank double\"></p>\n" : "<p class=\"blank\"></p>\n");
    f.blank = true;
    return;
  }
  const bool heading = block.Kind == events::BlockKind::Heading;
  if (heading) {
    int h = block.Level < 5 ? block.Level + 1 : 6;
    f.tag[0] = 'h';
    f.tag[1] = static_cast<char>('0' + h);
  } else {
    f.tag[0] = 'p';
    f.tag[1] = 0;
  }
  Piece open;
  open.Add('<');
  open.Add(AsBytes(f.tag));

  bool classes = false;
  auto addClass = [&open, &classes](std::string_view name) {
    if (classes) {
      open.Add(' ');
    } else {
      open.Add(" class=\"");
    }
    open.Add(AsBytes(name));
    classes = true;
  };
  if (heading && block.Level >= 6) addClass(block.Level == 6 ? "level7" : "level8");
  if (block.Centred) addClass(block.Kind == events::BlockKind::Title ? "title" : "centre");
  if (block.Spacing >= 2) addClass("double");
  if (block.Protected) addClass("keep");
  if (classes) open.Add('"');

  if (!block.Centred) {
    bool style = false;
    auto addStyle = [&open, &style](Bytes property, int stops) {
      if (style) {
        open.Add(';');
      } else {
        open.Add(" style=\"");
      }
      open.Add(property);
      open.AddStops(stops);
      style = true;
    };
    if (block.Left != 0) addStyle(AsBytes("margin-left:"), block.Left);
    if (block.Right != 0) addStyle(AsBytes("margin-right:"), block.Right);
    if (block.FirstLine != block.Left) {
      addStyle(AsBytes("text-indent:"), block.FirstLine - block.Left);
    }
    if (style) open.Add('"');
  }
  open.Add(">");
  lastBlank_ = true;  // a blank at the block's start is kept too

  if (heading) {
    open.Add("<span class=\"num\"");
    if (block.TextStart > block.FirstLine) {
      open.Add(" style=\"min-width:");
      open.AddStops(block.TextStart - block.FirstLine);
      open.Add('"');
    }
    open.Add(">");
    open.Add(block.Number.bytes());
    // A no-break space: the number never stands apart from the text.
    open.Add("</span>\u00A0");
    lastBlank_ = false;
  }
  Put(open.view());
}

void HtmlPage::EndBlock() {
  Flow& f = *flow_;
  if (f.blank) {
    f.blank = false;
    return;
  }
  CloseInline(0);
  if (!f.main) {
    noteBlockToClose_ = true;
    return;
  }
  Put("</");
  Put(f.tag);
  Put(">\n");
  if (!titleDone_ && !title_.empty()) {
    titleDone_ = true;
    WriteHead();
  }
}

void HtmlPage::CloseNoteBlock() {
  if (!noteBlockToClose_) return;
  noteBlockToClose_ = false;
  Put("</");
  Put(noteFlow_.tag);
  Put(">\n");
}

// Opens the elements of the attributes that are on, closing first whatever
// would not nest in the fixed order.
void HtmlPage::SyncInlineChanged() {
  Flow& f = *flow_;
  const unsigned changed = f.active ^ f.openInline;
  const auto first = static_cast<unsigned>(__builtin_ctz(changed));
  CloseInline(first);
  unsigned open = f.active & ~((1u << first) - 1);
  f.openInline |= open;
  PutSmall(kInlineCount * kTagRoom, [open](unsigned char* out) mutable {
    for (; open != 0; open &= open - 1) {
      const Tag& t = kOpenTags[__builtin_ctz(open)];
      std::memcpy(out, t.bytes, kTagRoom);
      out += t.size;
    }
    return out;
  });
}

// Closes the open inline elements from the innermost out to the one at
// index from.
void HtmlPage::CloseInlineFrom(unsigned from) {
  Flow& f = *flow_;
  unsigned close = f.openInline & ~((1u << from) - 1);
  f.openInline &= ~close;
  PutSmall(kInlineCount * kTagRoom, [close](unsigned char* out) mutable {
    while (close != 0) {
      const unsigned i = 31u - static_cast<unsigned>(__builtin_clz(close));
      const Tag& t = kCloseTags[i];
      std::memcpy(out, t.bytes, kTagRoom);
      out += t.size;
      close &= ~(1u << i);
    }
    return out;
  });
}

void HtmlPage::AttributeOn(events::Attribute a) {
  flow_->active |= AttributeBit(a);
}

void HtmlPage::AttributeOff(events::Attribute a) {
  Flow& f = *flow_;
  const unsigned bit = AttributeBit(a);
  f.active &= ~bit;
  if ((f.openInline & bit) == 0) return;
  const auto index = static_cast<unsigned>(__builtin_ctz(bit));
  HtmlStream& out = *f.out;
  if (f.openInline < bit * 2 && (headWritten_ || !f.main) && out.Room() >= kTagRoom) [[likely]] {
    // The innermost element: its tag alone, in place.
    unsigned char* to = out.Reserve(0);
    const Tag& t = kCloseTags[index];
    std::memcpy(to, t.bytes, kTagRoom);
    out.Commit(to + t.size);
    f.openInline &= ~bit;
    return;
  }
  CloseInlineFrom(index);
}

void HtmlPage::StartNote(std::int32_t ordinal) {
  note_ = ordinal;
  const CountedString<11> number = DecimalText(note_);
  Piece ref;
  ref.Add("<a href=\"#fn");
  ref.Add(number);
  ref.Add("\" class=\"footnote-ref\" id=\"fnref");
  ref.Add(number);
  ref.Add("\" role=\"doc-noteref\"><sup>");
  ref.Add(number);
  ref.Add("</sup></a>");
  Put(ref.view());
  lastBlank_ = false;

  if (ordinal == 1) notes_.OpenHeld();
  noteFlow_.active = noteFlow_.openInline = 0;
  noteFlow_.blank = false;
  flow_ = &noteFlow_;
  Piece item;
  item.Add("<li id=\"fn");
  item.Add(number);
  item.Add("\">\n");
  Put(item.view());
}

void HtmlPage::EndNote() {
  noteBlockToClose_ = false;
  Piece back;
  back.Add(" <a href=\"#fnref");
  back.Add(DecimalText(note_));
  back.Add("\" class=\"footnote-back\" role=\"doc-backlink\">\u21A9\uFE0E</a></");
  back.Add(AsBytes(noteFlow_.tag));
  back.Add(">\n</li>\n");
  Put(back.view());
  flow_ = &mainFlow_;
  lastBlank_ = false;  // the main text goes on after the note's reference
}

void HtmlPage::WriteHead() {
  if (headWritten_) return;
  headWritten_ = true;
  auto write = [this](std::string_view text) {
    if (main_.Error() != 0 || text.empty()) return;
    std::size_t written = 0;
    int err = platform::Get().Write(out_, reinterpret_cast<const unsigned char*>(text.data()),
                                    text.size(), written);
    if (err == 0 && written < text.size()) err = platform::dos::kShortWrite;
    main_.SetError(err);
  };
  write(kPageStart);
  if (!language_.empty()) {
    Small lang;
    lang.Append(AsBytes(" lang=\""));
    lang.Append(language_);  // a tag of letters, digits and hyphens alone
    lang.Append('"');
    write(lang.view());
  }
  write(kHeadStart);
  write(title_.empty() ? kUntitled : title_.view());
  write(kHeadEnd);
}

void HtmlPage::CopyNotes() {
  if (!notes_.IsOpen()) {
    // They never needed a scratch file.
    main_.Put(notes_.Held(), notes_.HeldSize());
    return;
  }
  notes_.Flush();
  if (Error() != 0) return;
  int err = platform::Get().Rewind(notes_.File());
  // Read straight into the page's buffer, a buffer at a time.
  while (err == 0) {
    unsigned char* at = main_.Reserve(HtmlStream::kBufferBytes);
    std::size_t got = 0;
    err = platform::Get().Read(notes_.File(), at, HtmlStream::kBufferBytes, got);
    if (err != 0 || got == 0) break;
    main_.Commit(at + got);
  }
  if (err != 0) scratchError_ = err;
}

void HtmlPage::EndDocument() {
  flow_ = &mainFlow_;
  if (!headWritten_) WriteHead();
  if (note_ > 0) {
    main_.Put(kNotesStart);
    CopyNotes();
    main_.Put(kNotesEnd);
  }
  main_.Put(kPageEnd);
  main_.Flush();
  if (notes_.IsOpen()) {
    platform::Get().Close(notes_.File());  // a scratch file: nothing is lost
    // A failed write of the notes outlives their stream.
    if (scratchError_ == 0) scratchError_ = notes_.Error();
    notes_.Open(platform::kNoFile);
  }
}

}  // namespace talvo::html

#include "mdout/markdown_writer.h"

#include <array>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textutil/byte_scan.h"
#include "textutil/integer.h"

namespace talvo::md {

using events::Attribute;
using events::SpanOrder;

namespace {

// The spans' delimiters, in the order the spans nest, each copied whole.
using Delimiter = PaddedText<16>;
constexpr Delimiter MakeDelimiter(std::string_view text) {
  return MakePaddedText<16>(text);
}
constexpr Delimiter kOpen[] = {MakeDelimiter("**"), MakeDelimiter("["), MakeDelimiter("^"),
                               MakeDelimiter("~")};
constexpr Delimiter kClose[] = {MakeDelimiter("**"), MakeDelimiter("]{.underline}"),
                                MakeDelimiter("^"), MakeDelimiter("~")};

// The delimiters of a set of spans, each set copied as thirty-two bytes of
// which size count: closing, innermost first; opening, outermost first.
struct SpanMarkup {
  unsigned char bytes[32];
  std::size_t size;
  unsigned char last;  // the last of them
};
constexpr std::size_t kSpanSets = std::size_t{1} << events::kAttributeCount;
constexpr std::array<SpanMarkup, kSpanSets> MakeSpanMarkup(bool closing) {
  std::array<SpanMarkup, kSpanSets> table{};
  for (std::size_t bits = 0; bits < kSpanSets; ++bits) {
    SpanMarkup& m = table[bits];
    for (int k = 0; k < events::kAttributeCount; ++k) {
      const int i = closing ? events::kAttributeCount - 1 - k : k;
      if ((bits >> i & 1u) == 0) continue;
      const Delimiter& d = closing ? kClose[i] : kOpen[i];
      for (std::size_t j = 0; j < d.size; ++j) m.bytes[m.size++] = d.bytes[j];
      m.last = d.bytes[d.size - 1];
    }
  }
  return table;
}
constexpr std::array<SpanMarkup, kSpanSets> kCloseMarkup = MakeSpanMarkup(true);
constexpr std::array<SpanMarkup, kSpanSets> kOpenMarkup = MakeSpanMarkup(false);

// Superscript and subscript hold no blank and no line end: pandoc reads
// neither inside them. They close before one and open again after it.
constexpr unsigned kScripts =
    SpanOrder::Bit(Attribute::Superscript) | SpanOrder::Bit(Attribute::Subscript);
constexpr unsigned kSpansAcrossBlanks =
    SpanOrder::Bit(Attribute::Bold) | SpanOrder::Bit(Attribute::Underline);

// The lines of a note after its first stand four blanks in.
constexpr std::string_view kNoteIndent = "    ";
constexpr std::string_view kBlanks = "                                ";

// The deepest heading that Markdown has: ######.
constexpr int kAtxLevels = 6;

// A note's reference "[^n]", and what follows it.
CountedString<24> NoteMark(std::int32_t ordinal, std::string_view after) {
  CountedString<24> mark;
  mark.Append(AsBytes("[^"));
  mark.Append(DecimalText(ordinal));
  mark.Append(']');
  mark.Append(AsBytes(after));
  return mark;
}

}  // namespace

MarkdownWriter::MarkdownWriter(events::ByteSink& text, events::ByteSink& notes) {
  mainStage_.out = &text;
  noteStage_.out = &notes;
  main_.stage = &mainStage_;
}

inline bool MarkdownWriter::InPlace(const Flow& f) {
  return f.ready && f.blanks <= 1 && (f.blanks == 0 || (f.spans.Open() & kScripts) == 0) &&
         f.spans.Synced(Mask(f)) && kStageBytes - f.stage->used >= 8;
}

void MarkdownWriter::Drain(Stage& s) {
  if (s.used == 0) return;
  s.out->Put(Bytes(s.bytes, s.used));
  s.used = 0;
}

void MarkdownWriter::Flush() {
  Drain(mainStage_);
  Drain(noteStage_);
}

void MarkdownWriter::EmitEscapedLong(Flow& f, Bytes text) {
  Stage& s = *f.stage;
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    Bytes part = text.subspan(at, text.size() - at < kPiece ? text.size() - at : kPiece);
    if (EscapedRoom(part.size()) > kStageBytes - s.used) Drain(s);
    s.used += EscapeMarkdown(part, f.at, s.bytes + s.used);
  }
}

void MarkdownWriter::EmitManyBlanks(Flow& f, int count) {
  for (int n = count; n > 0;) {
    int k = n < static_cast<int>(kBlanks.size()) ? n : static_cast<int>(kBlanks.size());
    Emit(f, kBlanks.substr(0, static_cast<std::size_t>(k)));
    n -= k;
  }
  f.at.After(' ');
}

void MarkdownWriter::StartText() {
  main_.anyBlock = false;
  notesWritten_ = 0;
}

void MarkdownWriter::PutDelimiter(Flow& f, const PaddedText<16>& d) {
  Stage& s = *f.stage;
  if (kStageBytes - s.used < sizeof d.bytes) Drain(s);
  std::memcpy(s.bytes + s.used, d.bytes, sizeof d.bytes);
  s.used += d.size;
  f.at.After(d.bytes[d.size - 1]);
}

void MarkdownWriter::CloseSpan(Flow& f, Attribute a) {
  PutDelimiter(f, kClose[static_cast<int>(a)]);
}

void MarkdownWriter::OpenSpan(Flow& f, Attribute a) {
  PutDelimiter(f, kOpen[static_cast<int>(a)]);
}

void MarkdownWriter::Begin(Flow& f) {
  if (f.note != 0) {
    if (!f.anyBlock) {
      if (notesWritten_ > 0) Emit(f, "\n");
      ++notesWritten_;
      Emit(f, NoteMark(f.note, ": ").bytes());
    } else {
      Emit(f, "\n");
      Emit(f, kNoteIndent);
    }
  } else if (f.anyBlock) {
    Emit(f, "\n");
  }
  f.anyBlock = true;
  f.started = true;
  f.at = MarkdownPosition();
  f.lineEmpty = true;
  f.ready = false;
  if (f.shape == Shape::Paragraph) return;

  if (f.shape == Shape::Atx) {
    Emit(f, std::string_view("######", static_cast<std::size_t>(f.level + 1)));
    Emit(f, " ");
    f.at.After(' ');
  } else {
    Emit(f, "**");
    f.at.After('*');
  }
  EmitEscaped(f, f.number.bytes());
  f.lineEmpty = false;
  f.blanks = 1;
}

void MarkdownWriter::Put(Flow& f, Bytes piece, bool escape, unsigned mask) {
  // Most pieces follow a blank or nothing, with the spans as they are.
  if (f.started && !f.lineBreak && f.spans.Synced(mask) &&
      (f.blanks == 0 || (f.spans.Open() & kScripts) == 0)) {
    if (f.blanks > 0 && !f.lineEmpty) EmitBlanks(f, f.blanks);
    f.blanks = 0;
    WritePiece(f, piece, escape);
    return;
  }
  Settle(f, mask);
  WritePiece(f, piece, escape);
}

void MarkdownWriter::Settle(Flow& f, unsigned mask) {
  if (!f.started) Begin(f);
  f.ready = false;
  auto close = [this, &f](Attribute a) { CloseSpan(f, a); };
  auto open = [this, &f](Attribute a) { OpenSpan(f, a); };
  f.spans.CloseChanged(mask, close);
  if (f.lineBreak) {
    f.spans.CloseFrom(Attribute::Superscript, close);
    Emit(f, "\n");
    if (f.note != 0) Emit(f, kNoteIndent);
    f.at = MarkdownPosition();
    f.lineEmpty = true;
  } else if (f.blanks > 0 && !f.lineEmpty) {
    f.spans.CloseFrom(Attribute::Superscript, close);
    EmitBlanks(f, f.blanks);
  }
  f.lineBreak = false;
  f.blanks = 0;
  f.spans.Sync(mask, close, open);
}

void MarkdownWriter::WritePiece(Flow& f, Bytes piece, bool escape) {
  if (escape) {
    EmitEscaped(f, piece);
  } else if (!piece.empty()) {
    Emit(f, piece);
    f.at.After(piece.back());
  }
  TextWritten(f);
}

void MarkdownWriter::PutText(Flow& f, Bytes text) {
  const unsigned mask = Mask(f);
  // Superscript and subscript close at every blank: with either on, the
  // text goes out a word at a time.
  const bool scripts = f.spans.IsOn(Attribute::Superscript) || f.spans.IsOn(Attribute::Subscript);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++f.blanks;
      ++i;
      continue;
    }
    if (!scripts) {
      // What waits in front of the text goes out (the first word of a line
      // drops the blanks before it), then the rest of the text, escaped, as
      // it is: the escaping follows a line's start itself. Blanks at its
      // end wait.
      if (!f.started || f.lineBreak || f.lineEmpty || !f.spans.Synced(mask)) {
        Settle(f, mask);
      } else if (f.blanks > 0) {
        EmitBlanks(f, f.blanks);
      }
      std::size_t end = text.size();
      while (text[end - 1] == ' ') --end;
      EmitEscaped(f, text.subspan(i, end - i));
      TextWritten(f);
      f.blanks = static_cast<int>(text.size() - end);
      return;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    Put(f, text.subspan(i, j - i), true, mask);
    i = j;
  }
}

std::size_t MarkdownWriter::PrintableRunWithCare(const unsigned char* p, std::size_t readable) {
  const std::size_t n = 1 + PrintableAsciiSpan(p + 1, readable - 1);
  PutText(*flow_, Bytes(p, n));
  return n;
}

#if defined(__SSE2__)
namespace {
constexpr std::size_t kVector = 16;
}  // namespace

// Most runs follow text, a blank or a span's change within a line, end
// within thirty-two bytes and need no backslash: they are copied here, all
// else in PrintableRunAt and CopyRun. The stage has room for what goes in
// front of the run, so nothing here drains it.
std::size_t MarkdownWriter::PrintableRun(const unsigned char* p, std::size_t readable) {
  Flow& f = *flow_;
  Stage& s = *f.stage;
  if (readable < 2 * kVector) [[unlikely]]
    return PrintableRunShort(p, readable);
  // A line end that waits goes out here too.
  const bool lineBreak = !f.ready;
  if ((!f.ready && !(f.started && f.lineBreak)) || f.blanks > static_cast<int>(kVector) ||
      kStageBytes - s.used < kRunRoom) [[unlikely]] {
    return PrintableRunAt(p, readable);
  }
  const __m128i blank = _mm_set1_epi8(' ');
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  std::uint32_t blanks = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
  // Superscript and subscript close at every blank: a run with a blank in
  // it goes a word at a time.
  const bool scripts = f.spans.IsOn(Attribute::Superscript) || f.spans.IsOn(Attribute::Subscript);
  std::size_t lead = 0;
  if ((blanks & 1) != 0) [[unlikely]] {
    lead = static_cast<std::size_t>(__builtin_ctz(~blanks));
    if (lead == kVector) return PrintableRunAt(p, readable);
    if (p[lead] < 0x20 || p[lead] > 0x7E) {
      // Blanks alone wait with the others.
      f.blanks += static_cast<int>(lead);
      return lead;
    }
  }
  if (scripts) [[unlikely]] {
    const std::uint32_t ends = byte_scan::PrintableEnds16(v);
    const std::uint32_t inRun = ends != 0 ? (1u << __builtin_ctz(ends)) - 1 : 0xFFFFu;
    if ((blanks & inRun) != 0 || ends == 0) return PrintableRunAt(p, readable);
  }
  unsigned char* to = s.bytes + s.used;
  unsigned char last = f.at.last;
  const auto putBlanks = [&to, &last, blank](int count) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), blank);
    to += count;
    last = ' ';
  };
  const auto putSpans = [&to, &last](unsigned bits,
                                     const std::array<SpanMarkup, kSpanSets>& table) {
    if (bits == 0) return;
    const SpanMarkup& m = table[bits];
    std::memcpy(to, m.bytes, sizeof m.bytes);
    to += m.size;
    last = m.last;
  };
  // The spans are settled from copies: the markup written would otherwise
  // be taken to change them.
  const unsigned opened = f.spans.Open();
  const unsigned want = f.spans.Wanted(Mask(f));
  const int waiting = f.blanks;
  if (lineBreak) [[unlikely]] {
    // The spans that change and superscript and subscript close, the line
    // ends (the blanks in front of it dropped), the spans open again; the
    // line's first word is looked at as it stands.
    const unsigned close = f.spans.ToClose(Mask(f)) | (opened & kScripts);
    putSpans(close, kCloseMarkup);
    *to++ = '\n';
    if (f.note != 0) {
      std::memcpy(to, kNoteIndent.data(), kNoteIndent.size());
      to += kNoteIndent.size();
    }
    f.at = MarkdownPosition();
    f.lineEmpty = true;
    f.lineBreak = false;
    f.blanks = 0;
    const unsigned opens = want & ~(opened & ~close);
    last = f.at.last;
    putSpans(opens, kOpenMarkup);
    f.spans.SetOpen(want);
    if (opens != 0) f.at.After(last);
    if (lead > 0) {
      p += lead;
      readable -= lead;
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      blanks = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
    }
    if (f.at.lineStart && !PassLetterWord(p, f.at)) {
      s.used = static_cast<std::size_t>(to - s.bytes);
      return lead + CopyRun(f, p, readable);
    }
  } else if (want != opened || (waiting > 0 && (opened & kScripts) != 0)) {
    // The spans that change close, the blanks go out (superscript and
    // subscript closed in front of them), the spans that change open.
    unsigned close = f.spans.ToClose(Mask(f));
    if (waiting + static_cast<int>(lead) > 0) close |= opened & kScripts;
    putSpans(close, kCloseMarkup);
    if (waiting > 0) putBlanks(waiting);
    f.blanks = 0;
    const unsigned kept = opened & ~close;
    if (lead > 0 && want != kept) {
      // Spans open behind the blanks in front of the run.
      putBlanks(static_cast<int>(lead));
      p += lead;
      readable -= lead;
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      blanks = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
    } else {
      // The run goes out with its blanks.
      lead = 0;
    }
    putSpans(want & ~kept, kOpenMarkup);
    f.spans.SetOpen(want);
  } else {
    // The blanks in front of the run, then the run with its own.
    if (waiting > 0) putBlanks(waiting);
    f.blanks = 0;
    lead = 0;
  }
  s.used = static_cast<std::size_t>(to - s.bytes);
  f.at.last = last;
  // The first byte that is not plain text either ends the run or may need
  // a backslash.
  const __m128i prev = _mm_or_si128(_mm_slli_si128(v, 1), _mm_cvtsi32_si128(last));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
  std::uint32_t text = 0;  // bit k: byte k is no blank
  auto n = static_cast<std::size_t>(__builtin_ctz(MarkupLook16(v, prev) | 1u << kVector));
  if (n < kVector) [[likely]] {
    text = ~blanks & ((1u << n) - 1);
  } else {
    // The next sixteen, where most longer runs end.
    if (readable < 2 * kVector) [[unlikely]]
      return lead + CopyRun(f, p, readable, kVector);
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + kVector));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + kVector), w);
    const std::uint32_t look =
        MarkupLook16(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + kVector - 1)));
    if (look == 0) [[unlikely]]
      return lead + CopyRun(f, p, readable, 2 * kVector);
    n = kVector + static_cast<std::size_t>(__builtin_ctz(look));
    const auto blanks2 = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, blank)));
    text = (~blanks & 0xFFFFu) | (~blanks2 & ((1u << (n - kVector)) - 1)) << kVector;
  }
  if (p[n] >= 0x20 && p[n] <= 0x7E) [[unlikely]] {
    const std::size_t limit = readable < kRun ? readable : kRun;
    return lead + EscapeRun(f, p, n, limit, to);
  }
  const auto textEnd = static_cast<std::size_t>(32 - __builtin_clz(text));
  s.used += textEnd;
  f.at.last = p[textEnd - 1];
  f.blanks = static_cast<int>(n - textEnd);
  f.lineEmpty = false;
  f.ready = true;
  return lead + n;
}

// A run whose readable bytes end soon, as it stands in front of zeros.
std::size_t MarkdownWriter::PrintableRunShort(const unsigned char* p, std::size_t readable) {
  unsigned char padded[2 * kVector] = {};
  std::memcpy(padded, p, readable);
  return PrintableRun(padded, sizeof padded);
}

// A run with what waits in front of it: the blanks, a line end, spans,
// the block's start.
std::size_t MarkdownWriter::PrintableRunAt(const unsigned char* p, std::size_t readable) {
  Flow& f = *flow_;
  if (readable < 2 * kVector || f.spans.IsOn(Attribute::Superscript) ||
      f.spans.IsOn(Attribute::Subscript)) {
    return PrintableRunWithCare(p, readable);
  }
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const std::uint32_t ends = byte_scan::PrintableEnds16(v);
  // Blanks in front of the text wait with the others.
  std::size_t lead = 0;
  if (p[0] == ' ') {
    const std::uint32_t inRun = ends != 0 ? (1u << __builtin_ctz(ends)) - 1 : 0xFFFFu;
    const std::uint32_t blanks =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    if ((blanks & inRun) == inRun) {
      if (ends == 0) return PrintableRunWithCare(p, readable);
      const auto n = static_cast<std::size_t>(__builtin_ctz(ends));
      f.blanks += static_cast<int>(n);
      return n;
    }
    lead = static_cast<std::size_t>(__builtin_ctz(~blanks));
    f.blanks += static_cast<int>(lead);
  }
  const unsigned mask = Mask(f);
  if (!f.started || f.lineBreak || f.lineEmpty || !f.spans.Synced(mask)) {
    Settle(f, mask);
  } else if (f.blanks > 0) {
    EmitBlanks(f, f.blanks);
    f.blanks = 0;
  }
  if (kStageBytes - f.stage->used < kRunRoom) Drain(*f.stage);
  return lead + CopyRun(f, p + lead, readable - lead);
}

// The run at q, its first byte no blank, into the stage, which has room for
// it: the first word of a line a byte at a time, the rest sixteen bytes at a
// time until a byte is not plain text. From (a multiple of sixteen): the
// bytes in front of it are plain and copied.
std::size_t MarkdownWriter::CopyRun(Flow& f, const unsigned char* q, std::size_t limit,
                                    std::size_t from) {
  Stage& s = *f.stage;
  MarkdownPosition& at = f.at;
  unsigned char* o = s.bytes + s.used;  // where q[k] goes while nothing is escaped
  std::size_t k = from;
  if ((at.lineStart || at.inFirstWord) && !(at.lineStart && PassLetterWord(q, at))) [[unlikely]] {
    std::size_t written = 0;
    k = EscapeFirstWord(Bytes(q, kVector), at, o, written);
    o += written;
    if (k == kVector || q[k] < 0x20 || q[k] > 0x7E) {
      // The run ended in the word, or the word goes on in the next.
      s.used = static_cast<std::size_t>(o - s.bytes);
      TextWritten(f);
      return k;
    }
    o -= k;
  }
  if (limit > kRun) limit = kRun;
  std::size_t n = 0;
  for (;;) {
    if (k + kVector > limit) {
      n = k;  // the rest of the run comes as the next
      break;
    }
    // What each of the sixteen follows: read only once the sixteen are
    // known to be readable.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + k));
    const __m128i prev = k == 0 ? _mm_or_si128(_mm_slli_si128(v, 1), _mm_cvtsi32_si128(at.last))
                                : _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + k - 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), v);
    if (const std::uint32_t look = MarkupLook16(v, prev)) {
      n = k + static_cast<std::size_t>(__builtin_ctz(look));
      if (q[n] >= 0x20 && q[n] <= 0x7E) return EscapeRun(f, q, n, limit, o);
      break;
    }
    k += kVector;
  }
  std::size_t textEnd = n;  // the end of the text in front of the blanks at the end
  while (q[textEnd - 1] == ' ') --textEnd;
  s.used = static_cast<std::size_t>(o + textEnd - s.bytes);
  at.last = q[textEnd - 1];
  f.blanks = static_cast<int>(n - textEnd);
  TextWritten(f);
  return n;
}

// The rest of CopyRun's run from q[first], which may need a backslash: the
// bytes in front of it are copied at o.
std::size_t MarkdownWriter::EscapeRun(Flow& f, const unsigned char* q, std::size_t first,
                                      std::size_t limit, unsigned char* o) {
  Stage& s = *f.stage;
  MarkdownPosition& at = f.at;
  const std::size_t n = first + PrintableAsciiSpan(q + first, limit - first);
  std::size_t textEnd = n;
  while (q[textEnd - 1] == ' ') --textEnd;
  unsigned char* out = o + first;
  if (textEnd > first) {
    if (first > 0) at.last = q[first - 1];
    out += EscapeMarkdown(Bytes(q + first, textEnd - first), at, out);
  } else {
    out = o + textEnd;
    at.last = q[textEnd - 1];
  }
  s.used = static_cast<std::size_t>(out - s.bytes);
  f.blanks = static_cast<int>(n - textEnd);
  TextWritten(f);
  return n;
}
#else
std::size_t MarkdownWriter::PrintableRun(const unsigned char* p, std::size_t readable) {
  return PrintableRunWithCare(p, readable);
}
#endif

void MarkdownWriter::StartBlock(const events::Block& block) {
  Flow& f = *flow_;
  if (f.inBlock) EndBlock();
  f.inBlock = true;
  f.started = false;
  f.ready = false;
  f.blanks = 0;
  f.lineBreak = false;
  f.shape = Shape::Paragraph;
  f.mask = SpanOrder::kAll;
  if (block.Kind == events::BlockKind::Heading) {
    f.shape = f.note == 0 && block.Level < kAtxLevels ? Shape::Atx : Shape::BoldHeading;
    // A bold heading is bold already.
    if (f.shape == Shape::BoldHeading) f.mask = SpanOrder::kAll & ~SpanOrder::Bit(Attribute::Bold);
    f.level = block.Level < 0 ? 0 : block.Level;
    f.number = block.Number;
    Begin(f);
  }
}

void MarkdownWriter::EndBlock() {
  Flow& f = *flow_;
  if (!f.inBlock) return;
  if (f.started) {
    f.spans.CloseFrom(Attribute::Bold, [this, &f](Attribute a) { CloseSpan(f, a); });
    if (f.shape == Shape::BoldHeading) Emit(f, "**");
    Emit(f, "\n");
  }
  f.inBlock = false;
  f.started = false;
  f.ready = false;
  f.blanks = 0;
  f.lineBreak = false;
  f.shape = Shape::Paragraph;
  f.mask = SpanOrder::kAll;
}

void MarkdownWriter::Text(Bytes utf8) {
  // Most other text is one character beyond ASCII, which is never escaped,
  // within a line with nothing else waiting in front of it.
  Flow& f = *flow_;
  const std::size_t n = utf8.size();
  if (n >= 2 && n <= 4 && utf8[0] >= 0x80 && utf8[n - 1] >= 0x80 && utf8[n / 2] >= 0x80 &&
      InPlace(f)) {
    Stage& s = *f.stage;
    unsigned char* to = s.bytes + s.used;
    if (f.blanks > 0) *to++ = ' ';
    to[0] = utf8[0];
    to[1] = utf8[1];
    to[n - 2] = utf8[n - 2];
    to[n - 1] = utf8[n - 1];
    s.used = static_cast<std::size_t>(to + n - s.bytes);
    f.blanks = 0;
    f.at.last = utf8[n - 1];
    return;
  }
  PutText(f, utf8);
}

void MarkdownWriter::SoftReturn(bool blank) {
  Flow& f = *flow_;
  // A line that broke after a hyphen joins the next without a blank.
  if (!blank) return;
  if (f.shape != Shape::Paragraph || f.lineEmpty) {
    ++f.blanks;
  } else {
    f.lineBreak = true;
    f.ready = false;
  }
}

void MarkdownWriter::PutPair(unsigned char first, unsigned char second) {
  Flow& f = *flow_;
  if (InPlace(f)) {
    Stage& s = *f.stage;
    unsigned char* to = s.bytes + s.used;
    if (f.blanks > 0) *to++ = ' ';
    to[0] = first;
    to[1] = second;
    s.used = static_cast<std::size_t>(to + 2 - s.bytes);
    f.blanks = 0;
    f.at.last = second;
    return;
  }
  const unsigned char pair[] = {first, second};
  Put(f, Bytes(pair, 2), false, Mask(f));
}

void MarkdownWriter::HardSpace() {
  PutPair(0xC2, 0xA0);
}

void MarkdownWriter::HardHyphen() {
  // Within a line with nothing waiting in front of it, a hyphen needs a
  // backslash only after a hyphen.
  Flow& f = *flow_;
  Stage& s = *f.stage;
  if (f.ready && f.blanks == 0 && f.spans.Synced(Mask(f)) && kStageBytes - s.used >= 2) {
    if (f.at.last == '-') s.bytes[s.used++] = '\\';
    s.bytes[s.used++] = '-';
    f.at.last = '-';
    return;
  }
  Put(f, AsBytes("-"), true, Mask(f));
}

void MarkdownWriter::SoftHyphen() {
  PutPair(0xC2, 0xAD);
}

void MarkdownWriter::NoteReference(std::int32_t ordinal) {
  Put(main_, NoteMark(ordinal, "").bytes(), false, Mask(main_) & kSpansAcrossBlanks);
}

void MarkdownWriter::StartNote(std::int32_t ordinal, bool marked) {
  if (marked) NoteReference(ordinal);
  note_ = Flow();
  note_.stage = &noteStage_;
  note_.note = ordinal;
  flow_ = &note_;
}

void MarkdownWriter::EndNote() {
  Flow& f = note_;
  flow_ = &note_;
  EndBlock();
  if (!f.anyBlock) {
    // A note without text still has its definition, so that its reference
    // reads as a note.
    if (notesWritten_ > 0) Emit(f, "\n");
    ++notesWritten_;
    Emit(f, NoteMark(f.note, ":\n").bytes());
  }
  Drain(noteStage_);
  flow_ = &main_;
}

}  // namespace talvo::md

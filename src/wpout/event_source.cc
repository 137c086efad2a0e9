#include "wpout/event_source.h"

#include <cstring>

#include "textutil/byte_scan.h"
#include "wpout/wp50_characters.h"

namespace talvo::wp {

namespace {

// Codes in front of a paragraph's text move it by at most this many stops.
constexpr int kMaxStops = 200;

// What the length field of a group counts: everything after its header.
template <std::size_t N>
constexpr std::uint32_t GroupLength(const Code<N>&) {
  return N - 4;
}
constexpr std::size_t kGroupHeader = 4;
constexpr std::size_t kAttributeSize = Wp50FixedCodeSize(Wp50AttributeOn);
static_assert(kAttributeSize == Wp50FixedCodeSize(Wp50AttributeOff));
// A footnote's length counts the rest of its start code, its text and its end.
constexpr std::uint32_t kFootnoteFrame =
    GroupLength(Wp50FootnoteStartTemplate) + Wp50FootnoteEndTemplate.size();

bool IsPlainText(unsigned char b) {
  return b >= 0x20 && b < 0x7F;
}

events::Attribute AttributeOf(unsigned char attribute, bool& known) {
  known = true;
  switch (attribute) {
    case Wp50Bold:
      return events::Attribute::Bold;
    case Wp50Underline:
      return events::Attribute::Underline;
    case Wp50Superscript:
      return events::Attribute::Superscript;
    case Wp50Subscript:
      return events::Attribute::Subscript;
    default:
      known = false;
      return events::Attribute::Bold;
  }
}

}  // namespace

EventSource::EventSource(events::Listener& listener)
    : listener_(listener),
      readsAhead_(listener.ReadsAhead()),
      printableRuns_(listener.TakesPrintableRuns()) {
  listener_.StartDocument();
}

int EventSource::Take(const unsigned char* bytes, std::size_t count, std::size_t& written) {
  written = count;  // every byte is taken; only the listener's writes can fail
  if (listener_.Error() != 0) return listener_.Error();
  std::size_t i = 0;
  while (i < count) {
    if (noteEndLeft_ > 0) {
      std::size_t n = noteEndLeft_ < count - i ? noteEndLeft_ : count - i;
      noteEndLeft_ -= n;
      i += n;
      if (noteEndLeft_ == 0) CloseNote();
      continue;
    }
    // The footnote's length says where its end code stands: the steps never
    // read past it.
    const bool noteText = inNote_;
    std::size_t limit = count - i;
    if (noteText && noteLeft_ < limit) limit = noteLeft_;
    std::size_t n = Steps(bytes + i, limit);
    i += n;
    if (noteText) {
      noteLeft_ -= static_cast<std::uint32_t>(n);
      if (noteLeft_ == 0) EndOfNoteText();
    }
  }
  return listener_.Error();
}

// Takes at least one byte and at most count; returns after the code that
// opens a footnote, whose text the caller then bounds. A code that the bytes
// hold whole is read where it stands; one cut off at their end is gathered
// across calls.
std::size_t EventSource::Steps(const unsigned char* bytes, std::size_t count) {
  const bool wasInNote = inNote_;
  std::size_t i = 0;
  // What the last bytes left: a code to pass over or to gather.
  while (i < count && (skip_ > 0 || codeNeeded_ > 0)) {
    if (skip_ > 0) {
      std::size_t n = skip_ < count - i ? skip_ : count - i;
      skip_ -= static_cast<std::uint32_t>(n);
      i += n;
      continue;
    }
    std::size_t n = codeNeeded_ - codeLength_;
    if (n > count - i) n = count - i;
    std::memcpy(code_ + codeLength_, bytes + i, n);
    codeLength_ += n;
    i += n;
    if (codeLength_ == codeNeeded_) {
      Gathered();
      if (inNote_ != wasInNote) return i;
    }
  }
  // Nothing is left to pass over or gather until the bytes end.
  while (i < count) {
    const unsigned char b = bytes[i];
    if (IsPlainText(b)) {
      if (printableRuns_) {
        i += PrintableRun(bytes + i, count - i);
        continue;
      }
      std::size_t n = 1 + PrintableAsciiSpan(bytes + i + 1, count - i - 1);
      Text(Bytes(bytes + i, n), count - i);
      i += n;
      continue;
    }
    if ((b == Wp50AttributeOn || b == Wp50AttributeOff) && kAttributeSize <= count - i) {
      // The commonest code, read at once.
      Attribute(b, bytes[i + 1]);
      i += kAttributeSize;
      continue;
    }
    std::size_t size = b >= Wp50FirstGroup ? kGroupHeader : Wp50FixedCodeSize(b);
    if (size == 0) {
      Character(b);
      ++i;
      continue;
    }
    const std::size_t left = count - i;
    if (size <= left && b >= Wp50FirstGroup) {
      size = GroupNeed(bytes + i);
      if (size == 0) {
        // Passed over, here or across calls.
        const std::uint32_t length = GroupLengthField(bytes + i);
        if (length <= left - kGroupHeader) {
          i += kGroupHeader + length;
        } else {
          skip_ = length - static_cast<std::uint32_t>(left - kGroupHeader);
          i = count;
        }
        continue;
      }
    }
    if (size <= left) {
      Code(bytes + i);
      i += size;
      if (inNote_ != wasInNote) return i;
      continue;
    }
    // Cut off: gathered across calls.
    codeNeeded_ = size;
    codeLength_ = left;
    std::memcpy(code_, bytes + i, left);
    i = count;
  }
  return i;
}

// A cut-short code at the note's end is dropped; the end code follows.
void EventSource::EndOfNoteText() {
  codeNeeded_ = 0;
  codeLength_ = 0;
  skip_ = 0;
  noteEndLeft_ = Wp50FootnoteEndTemplate.size();
}

std::uint32_t EventSource::GroupLengthField(const unsigned char* header) {
  return header[2] | static_cast<std::uint32_t>(header[3]) << 8;
}

// How many bytes the group whose header is at header takes to be read, or
// 0 when it is passed over.
std::size_t EventSource::GroupNeed(const unsigned char* header) const {
  const unsigned char group = header[0];
  const std::uint32_t size = GroupLengthField(header);
  if (group == Wp50FormatGroup && size == GroupLength(Wp50LineSpacingTemplate)) {
    return kGroupHeader + size;
  }
  if (group == Wp50ParagraphNumberGroup && size == GroupLength(Wp50ParagraphNumberTemplate)) {
    return kGroupHeader + size;
  }
  if (group == Wp50FootnoteGroup && size >= kFootnoteFrame && !inNote_) {
    return Wp50FootnoteStartTemplate.size();
  }
  return 0;
}

// The code gathered in code_ is complete: a group's header only, which says
// how much more to gather or to pass over, or the whole code.
void EventSource::Gathered() {
  const std::size_t length = codeLength_;
  codeNeeded_ = 0;
  codeLength_ = 0;
  if (code_[0] >= Wp50FirstGroup && length == kGroupHeader) {
    const std::size_t need = GroupNeed(code_);
    if (need == 0) {
      skip_ = GroupLengthField(code_);
      return;
    }
    codeLength_ = kGroupHeader;
    codeNeeded_ = need;
    return;
  }
  Code(code_);
}

void EventSource::Attribute(unsigned char function, unsigned char attribute) {
  bool known = false;
  events::Attribute a = AttributeOf(attribute, known);
  if (!known) return;
  if (function == Wp50AttributeOn) {
    listener_.AttributeOn(a);
  } else {
    listener_.AttributeOff(a);
  }
}

// Reads the whole code at code.
void EventSource::Code(const unsigned char* code) {
  const unsigned char group = code[0];
  Flow& f = *flow_;
  switch (group) {
    case Wp50ExtendedCharacter: {
      // The last character of each number, in UTF-8: a document uses few.
      const unsigned char set = code[Wp50CharacterSetOffset];
      const unsigned char character = code[Wp50CharacterOffset];
      KnownCharacter& known = known_[character];
      if (known.Size == 0 || known.Set != set) {
        known.Set = set;
        known.Size = static_cast<unsigned char>(
            EncodeUtf8(UnicodeOfWp50Character(set, character), known.Utf8));
      }
      Text(Bytes(known.Utf8, known.Size));
      break;
    }
    case Wp50TabFunction:
      if (code[Wp50CentreOffset] == Wp50CentreFlag) {
        if (!f.open) f.centred = true;
      } else {
        Tab();
      }
      break;
    case Wp50IndentFunction:
      if (f.open) {
        Tab();
      } else if (f.stops < kMaxStops) {
        f.margin = ++f.stops;
        if (code[1] == Wp50LeftRightIndentFlag) ++f.right;
      }
      break;
    case Wp50AttributeOn:
    case Wp50AttributeOff:
      Attribute(group, code[1]);
      break;
    case Wp50BlockProtect:
      f.protect = code[1] == 0;
      break;
    case Wp50FormatGroup: {
      // The new spacing in 1/256 lines, low byte first: its high byte is n.
      unsigned char lines = code[Wp50LineSpacingOffset + 1];
      f.spacing = lines == 0 ? 1 : lines;
      break;
    }
    case Wp50FootnoteGroup:
      OpenNote(GroupLengthField(code) - kFootnoteFrame);
      break;
    case Wp50ParagraphNumberGroup:
      Number(code[Wp50ParagraphNumberLevelOffset]);
      break;
    default:  // end of indent: the paragraph's end ends its indent here
      break;
  }
}

void EventSource::Character(unsigned char b) {
  Flow& f = *flow_;
  switch (b) {
    case HardReturn:
    case 0x0C:  // hard page
      EndBlock();
      break;
    case SoftReturn:
    case 0x0B:  // soft page
      if (f.open) {
        listener_.SoftReturn(!f.afterHyphen);
        if (!f.afterHyphen) TitleBlank();
      }
      f.afterHyphen = false;
      break;
    case 0x09:
      Tab();
      break;
    case EndOfCentredLine:
      break;
    case HardSpace:
      if (!f.open) OpenBlock();
      f.afterHyphen = false;
      listener_.HardSpace();
      if (f.main && !titleSent_ && title_.size() + 2 <= title_.capacity()) {
        title_.Append(AsBytes("\u00A0"));
      }
      break;
    case HardHyphen:
    case SoftHyphen:
      if (!f.open) OpenBlock();
      if (b == HardHyphen) {
        listener_.HardHyphen();
        if (f.main && !titleSent_) title_.Append('-');
      } else {
        listener_.SoftHyphen();
      }
      f.afterHyphen = true;
      break;
    default: {
      unsigned char utf8[4];
      Text(Bytes(utf8, EncodeUtf8(kReplacementCharacter, utf8)));
      break;
    }
  }
}

// Inline: it is the step taken most often.
[[gnu::always_inline]] inline void EventSource::Text(Bytes utf8, std::size_t readable) {
  Flow& f = *flow_;
  if (!f.open) [[unlikely]]
    OpenBlock();
  f.afterHyphen = false;
  if (readsAhead_ && readable > utf8.size()) {
    listener_.TextIn(utf8, readable);
  } else {
    listener_.Text(utf8);
  }
  if (f.main && !titleSent_) [[unlikely]]
    TitleText(utf8);
}

[[gnu::always_inline]] inline std::size_t EventSource::PrintableRun(const unsigned char* p,
                                                                    std::size_t readable) {
  Flow& f = *flow_;
  if (!f.open) [[unlikely]]
    OpenBlock();
  f.afterHyphen = false;
  const std::size_t n = listener_.PrintableRun(p, readable);
  if (f.main && !titleSent_) [[unlikely]]
    TitleText(Bytes(p, n));
  return n;
}

// Whole characters only.
void EventSource::TitleText(Bytes utf8) {
  std::size_t room = title_.capacity() - title_.size();
  if (utf8.size() <= room) {
    title_.Append(utf8);
  } else if (utf8[0] < 0x80) {
    title_.Append(utf8.first(room));
  }
}

void EventSource::Tab() {
  Flow& f = *flow_;
  if (!f.open) {
    if (f.stops < kMaxStops) ++f.stops;
    return;
  }
  listener_.Tab();
  f.afterHyphen = false;
  TitleBlank();
}

// One blank for a run of tabs and wraps, none at the title's start.
void EventSource::TitleBlank() {
  if (flow_->main && !titleSent_ && !title_.empty() && title_.Last() != ' ') title_.Append(' ');
}

void EventSource::SendTitle() {
  titleSent_ = true;
  if (!title_.empty() && title_.Last() == ' ') title_.SetLength(title_.size() - 1);
  listener_.DocumentTitle(title_);
}

void EventSource::OpenBlock() {
  Flow& f = *flow_;
  events::Block block;
  const bool heading = f.numberStop >= 0;
  if (heading) {
    block.Kind = events::BlockKind::Heading;
    block.Level = f.level;
    block.Number = f.number;
  } else if (f.centred && f.main && !headingSeen_) {
    block.Kind = events::BlockKind::Title;
  }
  block.InNote = !f.main;
  block.FirstLine = heading ? f.numberStop : f.stops;
  block.TextStart = f.stops;
  block.Left = f.margin;
  block.Right = f.right;
  block.Spacing = f.spacing;
  block.Centred = f.centred;
  block.Protected = f.protect;
  listener_.StartBlock(block);
  f.open = true;
}

void EventSource::ResetBlock(Flow& f) {
  f.open = false;
  f.stops = 0;
  f.margin = 0;
  f.right = 0;
  f.numberStop = -1;
  f.number.Clear();
  f.centred = false;
  f.afterHyphen = false;
}

void EventSource::EndBlock() {
  Flow& f = *flow_;
  if (!f.open && f.numberStop < 0) {
    // An empty line.
    events::Block blank;
    blank.Kind = events::BlockKind::Blank;
    blank.InNote = !f.main;
    blank.Spacing = f.spacing;
    blank.Protected = f.protect;
    listener_.StartBlock(blank);
    listener_.EndBlock();
    ResetBlock(f);
    return;
  }
  if (!f.open) OpenBlock();
  listener_.EndBlock();
  ResetBlock(f);
  if (f.main && !titleSent_ && !title_.empty()) SendTitle();
}

void EventSource::Number(unsigned char levelByte) {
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

void EventSource::OpenNote(std::uint32_t textBytes) {
  flow_ = &mainFlow_;
  if (!mainFlow_.open) OpenBlock();
  mainFlow_.afterHyphen = false;
  listener_.StartNote(++noteCount_);
  noteFlow_ = Flow();
  noteFlow_.main = false;
  flow_ = &noteFlow_;
  inNote_ = true;
  noteLeft_ = textBytes;
  if (noteLeft_ == 0) noteEndLeft_ = Wp50FootnoteEndTemplate.size();
}

void EventSource::CloseNote() {
  flow_ = &noteFlow_;
  if (!noteFlow_.open) OpenBlock();
  listener_.EndBlock();
  listener_.EndNote();
  ResetBlock(noteFlow_);
  flow_ = &mainFlow_;
  inNote_ = false;
  noteLeft_ = 0;
}

int EventSource::Finish() {
  if (inNote_) CloseNote();
  noteEndLeft_ = 0;
  codeNeeded_ = 0;
  codeLength_ = 0;
  skip_ = 0;
  flow_ = &mainFlow_;
  if (mainFlow_.open || mainFlow_.numberStop >= 0) EndBlock();
  if (!titleSent_) SendTitle();
  listener_.EndDocument();
  return listener_.Error();
}

}  // namespace talvo::wp

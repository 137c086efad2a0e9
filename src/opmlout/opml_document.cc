#include "opmlout/opml_document.h"

#include <cstring>
#include <string_view>

#include "opmlout/rfc822_date.h"
#include "textutil/byte_scan.h"

namespace talvo::opml {

using events::Attribute;

namespace {

// The text before the first heading stands in an outline that every
// heading closes.
constexpr int kFrontLevel = events::kOutlineLevels;

// libxml2 is told to hand on what it holds after this many bytes of a value.
constexpr std::size_t kFlushBytes = 16384;

constexpr std::string_view kOpenTags[] = {"<b>", "<u>", "<sup>", "<sub>"};
constexpr std::string_view kCloseTags[] = {"</b>", "</u>", "</sup>", "</sub>"};

// The HTML form of a character that HTML would read as markup.
std::string_view HtmlEscape(unsigned char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return {};
  }
}

}  // namespace

namespace {

void ToStream(void* stream, const unsigned char* bytes, std::size_t count) {
  auto& out = *static_cast<events::OutputStream*>(stream);
  if (count < events::OutputStream::kBufferBytes) {
    out.Put(Bytes(bytes, count));
    return;
  }
  // A block of the XML thread's goes to the file as it is, not through the
  // stream's buffer.
  out.Flush();
  if (out.Error() != 0) return;
  std::size_t written = 0;
  int err = platform::Get().Write(out.File(), bytes, count, written);
  if (err == 0 && written < count) err = platform::dos::kShortWrite;
  out.SetError(err);
}

}  // namespace

OpmlDocument::OpmlDocument(platform::FileHandle out) : out_(out), body_(note_, notes_) {
  xml_.Open(ToStream, &out_);
}

void OpmlDocument::NoteValue::Put(Bytes bytes) {
  if (!doc_.noteOpen_) {
    doc_.xml_.StartAttribute("_note");
    doc_.noteOpen_ = true;
  }
  doc_.WriteValue(bytes);
}

void OpmlDocument::WriteValue(Bytes bytes) {
  xml_.AttributeText(bytes);
  unflushed_ += bytes.size();
  if (unflushed_ >= kFlushBytes) {
    xml_.Flush();
    unflushed_ = 0;
  }
}

template <class Record>
bool OpmlDocument::Held(Record record) {
  if (!holding_) return false;
  record(held_);
  if (!held_.Overflowed()) return true;
  Release(titleSoFar_.bytes());
  return false;
}

void OpmlDocument::Release(Bytes title) {
  holding_ = false;
  xml_.Declaration();
  xml_.Indent();
  xml_.Start("opml");
  xml_.Attribute("version", "2.0");
  xml_.Start("head");
  xml_.Start("title");
  xml_.Text(title);
  xml_.End();
  xml_.Start("dateCreated");
  xml_.Text(Rfc822Date(platform::Get().Now()).bytes());
  xml_.End();
  xml_.End();
  xml_.Start("body");
  held_.PlayTo(*this);
}

void OpmlDocument::StartDocument() {
  Held([](events::Listener& l) { l.StartDocument(); });
}

void OpmlDocument::DocumentTitle(Bytes utf8) {
  if (holding_) Release(utf8);
}

void OpmlDocument::OpenOutline(int level) {
  xml_.Start("outline");
  levels_[depth_++] = level;
  anyOutline_ = true;
  xml_.StartAttribute("text");
  inText_ = true;
}

void OpmlDocument::CloseOutlines(int level) {
  while (depth_ > 0 && levels_[depth_ - 1] >= level) {
    xml_.End();
    --depth_;
  }
}

void OpmlDocument::EndOutlineText() {
  spans_.CloseFrom(Attribute::Bold, [this](Attribute a) {
    TextHtml(AsBytes(kCloseTags[static_cast<int>(a)]), false);
  });
  FlushHtml();
  xml_.EndAttribute();
  if (numbered_) xml_.Attribute("_number", number_.bytes());
  inText_ = false;
  if (textNotesCount_ > 0) {
    body_.StartBlock(events::Block());
    for (std::int32_t i = 0; i < textNotesCount_; ++i) body_.NoteReference(textNotesFirst_ + i);
    body_.EndBlock();
    textNotesCount_ = 0;
  }
}

void OpmlDocument::EndBody() {
  body_.EndBlock();
  body_.Flush();
  if (!notes_.Empty()) {
    note_.Put(AsBytes("\n"));
    notes_.MoveTo(note_);
  }
  if (noteOpen_) {
    xml_.EndAttribute();
    noteOpen_ = false;
  }
  body_.StartText();
}

void OpmlDocument::TextHtml(Bytes bytes, bool escape) {
  if (escape) {
    spans_.Sync(
        events::SpanOrder::kAll,
        [this](Attribute a) { TextHtml(AsBytes(kCloseTags[static_cast<int>(a)]), false); },
        [this](Attribute a) { TextHtml(AsBytes(kOpenTags[static_cast<int>(a)]), false); });
    std::size_t from = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      std::string_view escaped = HtmlEscape(bytes[i]);
      if (escaped.empty()) continue;
      PutHtml(bytes.subspan(from, i - from));
      PutHtml(AsBytes(escaped));
      from = i + 1;
    }
    bytes = bytes.subspan(from);
  }
  PutHtml(bytes);
}

void OpmlDocument::PutHtml(Bytes bytes) {
  if (bytes.size() > sizeof html_ - htmlUsed_) {
    FlushHtml();
    if (bytes.size() > sizeof html_) {
      WriteValue(bytes);
      return;
    }
  }
  std::memcpy(html_ + htmlUsed_, bytes.data(), bytes.size());
  htmlUsed_ += bytes.size();
}

void OpmlDocument::FlushHtml() {
  if (htmlUsed_ == 0) return;
  WriteValue(Bytes(html_, htmlUsed_));
  htmlUsed_ = 0;
}

void OpmlDocument::StartBlock(const events::Block& block) {
  if (Held([&block](events::Listener& l) { l.StartBlock(block); })) return;
  if (inNote_) {
    body_.StartBlock(block);
  } else if (block.Kind == events::BlockKind::Heading) {
    EndBody();
    CloseOutlines(block.Level);
    OpenOutline(block.Level);
    numbered_ = true;
    number_ = block.Number;
    headingSeen_ = true;
  } else if (!headingSeen_ && !anyOutline_ && block.Kind != events::BlockKind::Blank) {
    OpenOutline(kFrontLevel);
    numbered_ = false;
  } else {
    body_.StartBlock(block);
  }
}

void OpmlDocument::EndBlock() {
  if (Held([](events::Listener& l) { l.EndBlock(); })) {
    if (!heldInNote_ && !titleSoFar_.empty()) titleSoFarDone_ = true;
    return;
  }
  if (inText_ && !inNote_) {
    EndOutlineText();
  } else {
    body_.EndBlock();
  }
}

void OpmlDocument::Text(Bytes utf8) {
  if (Held([utf8](events::Listener& l) { l.Text(utf8); })) {
    if (!heldInNote_ && !titleSoFarDone_) titleSoFar_.Append(utf8);
    return;
  }
  if (inText_ && !inNote_) {
    TextHtml(utf8, true);
  } else {
    body_.Text(utf8);
  }
}

std::size_t OpmlDocument::PrintableRun(const unsigned char* p, std::size_t readable) {
  if (!holding_ && (!inText_ || inNote_)) return body_.PrintableRun(p, readable);
  return PrintableRunAsText(p, readable);
}

std::size_t OpmlDocument::PrintableRunAsText(const unsigned char* p, std::size_t readable) {
  const std::size_t n = 1 + PrintableAsciiSpan(p + 1, readable - 1);
  Text(Bytes(p, n));
  return n;
}

void OpmlDocument::Tab() {
  if (Held([](events::Listener& l) { l.Tab(); })) return;
  if (inText_ && !inNote_) {
    TextHtml(AsBytes(" "), true);
  } else {
    body_.Tab();
  }
}

void OpmlDocument::SoftReturn(bool blank) {
  if (Held([blank](events::Listener& l) { l.SoftReturn(blank); })) return;
  if (!inText_ || inNote_) {
    body_.SoftReturn(blank);
  } else if (blank) {
    TextHtml(AsBytes(" "), true);
  }
}

void OpmlDocument::HardSpace() {
  if (Held([](events::Listener& l) { l.HardSpace(); })) return;
  if (inText_ && !inNote_) {
    TextHtml(AsBytes("\u00A0"), true);
  } else {
    body_.HardSpace();
  }
}

void OpmlDocument::HardHyphen() {
  if (Held([](events::Listener& l) { l.HardHyphen(); })) return;
  if (inText_ && !inNote_) {
    TextHtml(AsBytes("-"), true);
  } else {
    body_.HardHyphen();
  }
}

void OpmlDocument::SoftHyphen() {
  if (Held([](events::Listener& l) { l.SoftHyphen(); })) return;
  if (inText_ && !inNote_) {
    TextHtml(AsBytes("\u00AD"), true);
  } else {
    body_.SoftHyphen();
  }
}

void OpmlDocument::AttributeOn(Attribute a) {
  if (holding_) [[unlikely]]
    return HeldAttribute(a, true);
  // The main text's attributes hold in the outlines' text and their notes
  // alike.
  if (!inNote_) spans_.On(a);
  body_.AttributeOn(a);
}

void OpmlDocument::AttributeOff(Attribute a) {
  if (holding_) [[unlikely]]
    return HeldAttribute(a, false);
  if (!inNote_) spans_.Off(a);
  body_.AttributeOff(a);
}

void OpmlDocument::HeldAttribute(Attribute a, bool on) {
  if (Held([a, on](events::Listener& l) { on ? l.AttributeOn(a) : l.AttributeOff(a); })) return;
  on ? AttributeOn(a) : AttributeOff(a);
}

void OpmlDocument::StartNote(std::int32_t ordinal) {
  if (Held([ordinal](events::Listener& l) { l.StartNote(ordinal); })) {
    heldInNote_ = true;
    return;
  }
  // A note of an outline's text is referred to at the head of its `_note`.
  if (inText_) {
    if (textNotesCount_ == 0) textNotesFirst_ = ordinal;
    ++textNotesCount_;
  }
  body_.StartNote(ordinal, !inText_);
  inNote_ = true;
}

void OpmlDocument::EndNote() {
  if (Held([](events::Listener& l) { l.EndNote(); })) {
    heldInNote_ = false;
    return;
  }
  body_.EndNote();
  inNote_ = false;
}

void OpmlDocument::EndDocument() {
  if (holding_) Release(titleSoFar_.bytes());
  if (inText_) EndOutlineText();
  EndBody();
  CloseOutlines(0);
  if (!anyOutline_) {
    // A body holds at least one outline.
    xml_.Empty("outline", "text", "");
  }
  xml_.Close();
  out_.Flush();
}

int OpmlDocument::Error() const {
  if (out_.Error() != 0) return out_.Error();
  if (notes_.Error() != 0) return notes_.Error();
  return xml_.Failed() ? platform::dos::kNotEnoughMemory : 0;
}

}  // namespace talvo::opml

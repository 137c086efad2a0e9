#include "event_log.h"

namespace talvo::testing {

namespace {

const char* KindName(events::BlockKind kind) {
  switch (kind) {
    case events::BlockKind::Paragraph:
      return "paragraph";
    case events::BlockKind::Title:
      return "title";
    case events::BlockKind::Heading:
      return "heading";
    case events::BlockKind::Blank:
      return "blank";
  }
  return "?";
}

const char* AttributeName(events::Attribute a) {
  switch (a) {
    case events::Attribute::Bold:
      return "bold";
    case events::Attribute::Underline:
      return "underline";
    case events::Attribute::Superscript:
      return "superscript";
    case events::Attribute::Subscript:
      return "subscript";
  }
  return "?";
}

std::string Str(Bytes b) {
  return std::string(b.begin(), b.end());
}

}  // namespace

void EventLog::StartDocument() {
  lines += "start\n";
}

void EventLog::DocumentTitle(Bytes utf8) {
  lines += "title [" + Str(utf8) + "]\n";
}

void EventLog::StartBlock(const events::Block& b) {
  lines += std::string("block ") + KindName(b.Kind);
  if (b.InNote) lines += " note";
  if (b.Kind == events::BlockKind::Heading) {
    lines += " level=" + std::to_string(b.Level) + " number=" + std::string(b.Number.view());
  }
  lines += " first=" + std::to_string(b.FirstLine) + " text=" + std::to_string(b.TextStart) +
           " left=" + std::to_string(b.Left) + " right=" + std::to_string(b.Right) +
           " spacing=" + std::to_string(b.Spacing);
  if (b.Centred) lines += " centred";
  if (b.Protected) lines += " protected";
  lines += "\n";
}

void EventLog::EndBlock() {
  lines += "end block\n";
}

void EventLog::AddText(const std::string& text) {
  std::string& out = inNote_ ? noteTexts.back() : mainText;
  for (char c : text) {
    if (c != ' ') out += c;
  }
}

void EventLog::Text(Bytes utf8) {
  // Text cut where the stream was cut reads as one.
  const std::string close = "]\n";
  std::size_t last = lines.rfind('\n', lines.size() >= 2 ? lines.size() - 2 : 0);
  last = last == std::string::npos ? 0 : last + 1;
  if (lines.compare(last, 6, "text [") == 0) {
    lines.resize(lines.size() - close.size());
  } else {
    lines += "text [";
  }
  lines += Str(utf8) + close;
  AddText(Str(utf8));
}

void EventLog::Tab() {
  lines += "tab\n";
}
void EventLog::SoftReturn(bool blank) {
  lines += blank ? "soft return\n" : "soft return after hyphen\n";
}

void EventLog::HardSpace() {
  lines += "hard space\n";
  AddText("\u00A0");
}

void EventLog::HardHyphen() {
  lines += "hard hyphen\n";
  AddText("\u2011");
}

void EventLog::SoftHyphen() {
  lines += "soft hyphen\n";
  AddText("\u00AD");
}

void EventLog::AttributeOn(events::Attribute a) {
  lines += std::string("on ") + AttributeName(a) + "\n";
}

void EventLog::AttributeOff(events::Attribute a) {
  lines += std::string("off ") + AttributeName(a) + "\n";
}

void EventLog::StartNote(std::int32_t ordinal) {
  lines += "note " + std::to_string(ordinal) + "\n";
  noteTexts.emplace_back();
  inNote_ = true;
}

void EventLog::EndNote() {
  lines += "end note\n";
  inNote_ = false;
}

void EventLog::EndDocument() {
  lines += "end\n";
}

}  // namespace talvo::testing

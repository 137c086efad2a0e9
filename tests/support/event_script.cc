#include "event_script.h"

#include <cstdlib>
#include <string>

#include "in_process.h"

namespace talvo::testing {

namespace {

using events::Attribute;
using events::Block;
using events::BlockKind;

Bytes B(std::string_view s) {
  return AsBytes(s);
}

Block ParseBlock(std::string_view tag, bool inNote) {
  Block b;
  b.InNote = inNote;
  std::size_t at = 0;
  auto word = [&]() {
    while (at < tag.size() && tag[at] == ' ') ++at;
    std::size_t start = at;
    while (at < tag.size() && tag[at] != ' ') ++at;
    return tag.substr(start, at - start);
  };
  std::string_view kind = word();
  switch (kind[0]) {
    case 'T':
      b.Kind = BlockKind::Title;
      break;
    case 'B':
      b.Kind = BlockKind::Blank;
      break;
    case 'H':
      b.Kind = BlockKind::Heading;
      b.Level = kind[1] - '0';
      b.Number.Assign(word());
      break;
    default:
      b.Kind = BlockKind::Paragraph;
      break;
  }
  bool textStartGiven = false;
  for (std::string_view w = word(); !w.empty(); w = word()) {
    int value = w.size() > 2 ? std::atoi(std::string(w.substr(2)).c_str()) : 0;
    switch (w[0]) {
      case 'f':
        b.FirstLine = value;
        break;
      case 't':
        b.TextStart = value;
        textStartGiven = true;
        break;
      case 'l':
        b.Left = value;
        break;
      case 'r':
        b.Right = value;
        break;
      case 's':
        b.Spacing = value;
        break;
      case 'c':
        b.Centred = true;
        break;
      case 'k':
        b.Protected = true;
        break;
    }
  }
  if (!textStartGiven) b.TextStart = b.FirstLine;
  return b;
}

Attribute AttributeOf(char c) {
  switch (c) {
    case 'b':
      return Attribute::Bold;
    case 'u':
      return Attribute::Underline;
    case '^':
      return Attribute::Superscript;
    default:
      return Attribute::Subscript;
  }
}

}  // namespace

void PlayEvents(std::string_view script, events::Listener& to) {
  to.StartDocument();
  bool inNote = false;
  bool inMain = false;
  bool titleSent = false;
  std::string title;
  std::string text;
  auto flushText = [&]() {
    if (text.empty()) return;
    to.Text(B(text));
    if (inMain && !inNote && !titleSent) title += text;
    text.clear();
  };
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i] != '{') {
      text += script[i++];
      continue;
    }
    if (script.substr(i, 2) == "{{") {
      text += '{';
      i += 2;
      continue;
    }
    std::size_t end = script.find('}', i);
    std::string_view tag = script.substr(i + 1, end - i - 1);
    i = end + 1;
    flushText();
    if (tag == "/") {
      to.EndBlock();
      if (inNote) continue;
      if (!titleSent && !title.empty()) {
        to.DocumentTitle(B(title.substr(0, 255)));
        titleSent = true;
      }
      inMain = false;
    } else if (tag == "/n") {
      to.EndNote();
      inNote = false;
    } else if (tag[0] == 'n') {
      to.StartNote(std::atoi(std::string(tag.substr(1)).c_str()));
      inNote = true;
    } else if (tag == "tab" || tag == "sr") {
      tag == "tab" ? to.Tab() : to.SoftReturn(true);
      if (inMain && !inNote && !titleSent && !title.empty()) title += ' ';
    } else if (tag == "sr-") {
      to.SoftReturn(false);
    } else if (tag == "hs") {
      to.HardSpace();
      if (inMain && !inNote && !titleSent) title += "\u00A0";
    } else if (tag == "hh") {
      to.HardHyphen();
      if (inMain && !inNote && !titleSent) title += "-";
    } else if (tag == "sh") {
      to.SoftHyphen();
    } else if (tag.size() == 1 && std::string_view("bu^_").find(tag[0]) != std::string::npos) {
      to.AttributeOn(AttributeOf(tag[0]));
    } else if (tag.size() == 2 && tag[0] == '/') {
      to.AttributeOff(AttributeOf(tag[1]));
    } else {
      to.StartBlock(ParseBlock(tag, inNote));
      if (!inNote) inMain = true;
    }
  }
  flushText();
  if (!titleSent) to.DocumentTitle({});
  to.EndDocument();
}

platform::FileHandle StartListenerFile(FakePlatform& fake, const char* dosName) {
  StartFresh(fake);
  platform::FileHandle out = platform::kNoFile;
  fake.Open(AsBytes(dosName), platform::OpenMode::kCreate, out);
  return out;
}

}  // namespace talvo::testing

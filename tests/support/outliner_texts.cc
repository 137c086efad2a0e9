#include "outliner_texts.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cstring>

namespace talvo::testing {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\n' || c == '\t';
}

void AddWithoutBlanks(std::string& out, std::string_view text) {
  for (char c : text) {
    if (!IsBlank(c)) out += c;
  }
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// "[^digits]" at at: its length, or 0.
std::size_t ReferenceAt(std::string_view line, std::size_t at) {
  if (!StartsWith(line, at, "[^")) return 0;
  std::size_t i = at + 2;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  if (i == at + 2 || i >= line.size() || line[i] != ']') return 0;
  return i + 1 - at;
}

}  // namespace

void ExpectedTexts::Add(std::string_view text) {
  AddWithoutBlanks(inNote_ ? texts.notes.back() : texts.main, text);
}

void ExpectedTexts::StartBlock(const events::Block& block) {
  if (block.Kind == events::BlockKind::Heading) Add(block.Number.view());
}

void ExpectedTexts::Text(Bytes utf8) {
  Add(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

void ExpectedTexts::StartNote(std::int32_t ordinal) {
  std::string mark = "[" + std::to_string(ordinal) + "]";
  if (noteMarks_) texts.main += mark;
  texts.notes.emplace_back(noteMarks_ ? mark : "");
  inNote_ = true;
}

bool ReadMarkdown(std::string_view markdown, ShownTexts& out) {
  std::string* to = &out.main;
  bool inDefinitions = false;
  std::size_t lineStart = 0;
  while (lineStart < markdown.size()) {
    std::size_t end = markdown.find('\n', lineStart);
    if (end == std::string_view::npos) end = markdown.size();
    std::string_view line = markdown.substr(lineStart, end - lineStart);
    lineStart = end + 1;
    if (line.empty()) continue;
    std::size_t i = 0;
    std::size_t reference = ReferenceAt(line, 0);
    if (reference != 0 && StartsWith(line, reference, ":")) {
      out.notes.emplace_back();
      to = &out.notes.back();
      inDefinitions = true;
      i = reference + 1;
    } else if (inDefinitions) {
      // A definition's later lines stand four blanks in.
      if (!StartsWith(line, 0, "    ")) return false;
      i = 4;
    } else {
      while (i < line.size() && line[i] == '#') ++i;
    }
    bool first = i == 0 || inDefinitions;  // nothing of the line's text yet
    char last = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == ' ') {
        last = c;
        ++i;
        continue;
      }
      if (c == '\\') {
        if (i + 1 >= line.size() || !std::ispunct(static_cast<unsigned char>(line[i + 1]))) {
          return false;
        }
        *to += line[i + 1];
        last = line[i + 1];
        i += 2;
        first = false;
        continue;
      }
      if (std::size_t n = ReferenceAt(line, i)) {
        i += n;
        last = ']';
        first = false;
        continue;
      }
      if (StartsWith(line, i, "]{.underline}")) {
        i += std::strlen("]{.underline}");
        last = '}';
        first = false;
        continue;
      }
      if (c == '*' || c == '~' || c == '^' || c == '[' || c == ']') {
        ++i;
        last = c;
        first = false;
        continue;
      }
      if (std::strchr("_`<>&$@{}|\"'", c) != nullptr) return false;
      if (first && std::strchr("-+=:(%", c) != nullptr) return false;
      if (c == '-' && last == '-') return false;
      *to += c;
      last = c;
      first = false;
      ++i;
    }
  }
  return true;
}

namespace {

// A value of `text`: the HTML of this program's outlines undone.
bool ReadOutlineText(std::string_view html, std::string& out) {
  static constexpr std::string_view kTags[] = {"<b>",   "</b>",   "<u>",   "</u>",
                                               "<sup>", "</sup>", "<sub>", "</sub>"};
  static constexpr std::string_view kEntities[][2] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}};
  std::size_t i = 0;
  while (i < html.size()) {
    bool known = false;
    if (html[i] == '<') {
      for (std::string_view tag : kTags) {
        if (StartsWith(html, i, tag)) {
          i += tag.size();
          known = true;
          break;
        }
      }
      if (!known) return false;
      continue;
    }
    if (html[i] == '&') {
      for (const auto& e : kEntities) {
        if (StartsWith(html, i, e[0])) {
          out += e[1];
          i += e[0].size();
          known = true;
          break;
        }
      }
      if (!known) return false;
      continue;
    }
    if (html[i] == '>') return false;
    if (!IsBlank(html[i])) out += html[i];
    ++i;
  }
  return true;
}

std::string Attribute(xmlNode* node, const char* name, bool& present) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  present = value != nullptr;
  std::string text = present ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

bool ReadOutlines(xmlNode* parent, ShownTexts& out) {
  for (xmlNode* n = parent->children; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (std::strcmp(reinterpret_cast<const char*>(n->name), "outline") != 0) return false;
    bool present = false;
    AddWithoutBlanks(out.main, Attribute(n, "_number", present));
    std::string text = Attribute(n, "text", present);
    if (!present || !ReadOutlineText(text, out.main)) return false;
    std::string note = Attribute(n, "_note", present);
    if (present) {
      ShownTexts body;
      if (!ReadMarkdown(note, body)) return false;
      out.main += body.main;
      for (std::string& t : body.notes) out.notes.push_back(std::move(t));
    }
    if (!ReadOutlines(n, out)) return false;
  }
  return true;
}

}  // namespace

bool ReadOpml(const std::string& opml, ShownTexts& out) {
  xmlDoc* doc = xmlReadMemory(opml.data(), static_cast<int>(opml.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return false;
  bool ok = false;
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root != nullptr && std::strcmp(reinterpret_cast<const char*>(root->name), "opml") == 0) {
    for (xmlNode* n = root->children; n != nullptr; n = n->next) {
      if (n->type == XML_ELEMENT_NODE &&
          std::strcmp(reinterpret_cast<const char*>(n->name), "body") == 0) {
        ok = ReadOutlines(n, out);
      }
    }
  }
  xmlFreeDoc(doc);
  return ok;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  AddWithoutBlanks(out, text);
  return out;
}

}  // namespace talvo::testing

#include "pandoc_json.h"

#include <cctype>

namespace talvo::e2e {

namespace {

class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : s_(s) {}
  bool Read(Json& out) {
    Blanks();
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    if (c == '{' || c == '[') {
      out.kind = c == '{' ? Json::kObject : Json::kArray;
      ++i_;
      for (;;) {
        Blanks();
        if (i_ < s_.size() && (s_[i_] == '}' || s_[i_] == ']')) return ++i_, true;
        if (out.kind == Json::kObject) {
          std::string key;
          if (!String(key)) return false;
          Blanks();
          if (i_ >= s_.size() || s_[i_++] != ':') return false;
          out.keys.push_back(key);
        }
        out.items.emplace_back();
        if (!Read(out.items.back())) return false;
        Blanks();
        if (i_ < s_.size() && s_[i_] == ',') ++i_;
      }
    }
    if (c == '"') {
      out.kind = Json::kString;
      return String(out.text);
    }
    std::size_t start = i_;
    while (i_ < s_.size() && std::string(",]} \n").find(s_[i_]) == std::string::npos) ++i_;
    std::string word = s_.substr(start, i_ - start);
    if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-')) {
      out.kind = Json::kNumber;
      out.number = std::stod(word);
    }
    return true;
  }

 private:
  void Blanks() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  bool String(std::string& out) {
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    for (++i_; i_ < s_.size(); ++i_) {
      char c = s_[i_];
      if (c == '"') return ++i_, true;
      if (c != '\\') {
        out += c;
        continue;
      }
      char e = s_[++i_];
      if (e == 'u') {
        unsigned code = static_cast<unsigned>(std::stoul(s_.substr(i_ + 1, 4), nullptr, 16));
        i_ += 4;
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          out += static_cast<char>(0xC0 | (code >> 6));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (code >> 12));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
      } else {
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
    }
    return false;
  }
  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace

void Stringify(const Json& inlines, std::string& out) {
  for (const Json& in : inlines.items) {
    const Json* t = in.Field("t");
    const Json* c = in.Field("c");
    if (t == nullptr) continue;
    if (t->text == "Str") {
      out += c->text;
    } else if (t->text == "Space" || t->text == "SoftBreak" || t->text == "LineBreak") {
      out += ' ';
    } else if (c != nullptr && c->kind == Json::kArray) {
      // Span and Link carry attributes first; emphasis and scripts only inlines.
      if (t->text == "Span" || t->text == "Link") {
        if (c->items.size() >= 2) Stringify(c->items[1], out);
      } else {
        Stringify(*c, out);
      }
    }
  }
}

bool ReadJson(const std::string& text, Json& out) {
  return JsonReader(text).Read(out);
}

}  // namespace talvo::e2e

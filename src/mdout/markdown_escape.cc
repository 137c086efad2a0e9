#include "mdout/markdown_escape.h"

#include <array>
#include <cstring>

namespace talvo::md {

namespace {

// Markup wherever it stands: emphasis, code, links and notes, raw HTML and
// entities, headings and quotes, sub- and superscripts and strike-outs,
// math, citations, attributes, tables, and the quotes that smart
// punctuation would curl.
constexpr bool AlwaysMarkup(unsigned char c) {
  switch (c) {
    case '\\':
    case '`':
    case '*':
    case '_':
    case '[':
    case ']':
    case '<':
    case '>':
    case '&':
    case '#':
    case '~':
    case '^':
    case '$':
    case '@':
    case '{':
    case '}':
    case '|':
    case '"':
    case '\'':
      return true;
    default:
      return false;
  }
}

// Markup where it begins a line: list items and example lists, setext
// underlines and rules, definitions and fenced divs, a title block.
constexpr bool LineStartMarkup(unsigned char c) {
  return c == '-' || c == '+' || c == '=' || c == ':' || c == '(' || c == '%';
}

constexpr bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

constexpr bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsRoman(unsigned char c) {
  switch (c | 0x20) {
    case 'i':
    case 'v':
    case 'x':
    case 'l':
    case 'c':
    case 'd':
    case 'm':
      return true;
    default:
      return false;
  }
}

// Follows the first word of a line, while it could be a list's number.
void NextOfFirstWord(MarkdownPosition& at, unsigned char c) {
  if (!at.lineStart && !at.inFirstWord) return;
  if (at.lineStart) {
    at.firstWordLength = 0;
    at.firstWordDigits = true;
    at.firstWordRoman = true;
  }
  at.firstWordDigits = at.firstWordDigits && IsDigit(c);
  at.firstWordRoman = at.firstWordRoman && IsRoman(c);
  ++at.firstWordLength;
  at.inFirstWord =
      at.firstWordDigits || at.firstWordRoman || (at.firstWordLength == 1 && IsLetter(c));
}

bool NeedsEscape(unsigned char c, const MarkdownPosition& at) {
  if (AlwaysMarkup(c)) return true;
  if (at.lineStart && LineStartMarkup(c)) return true;
  switch (c) {
    case '.':
      // A list number, or an ellipsis that smart punctuation would make.
      return at.inFirstWord || at.last == '.';
    case ')':
      return at.inFirstWord;
    case '-':
      // A dash that smart punctuation would make of two or three hyphens.
      return at.last == '-';
    case ':':
    case '(':
      // After the writer's own note reference: a definition or a link.
      return at.last == ']';
    default:
      return false;
  }
}

// The bytes that may need a backslash anywhere on a line: those that are
// always markup and those that are markup after what they follow.
constexpr std::array<bool, 256> kLooked = [] {
  std::array<bool, 256> looked{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    looked[b] = AlwaysMarkup(b) || b == '.' || b == '-' || b == ':' || b == '(';
  }
  return looked;
}();

}  // namespace

std::size_t EscapeMarkdown(Bytes text, MarkdownPosition& at, unsigned char* out) {
  std::size_t n = 0;
  std::size_t k = 0;
  // The first word of a line, where a list's number could stand, a byte at
  // a time.
  for (; k < text.size() && (at.lineStart || at.inFirstWord); ++k) {
    const unsigned char c = text[k];
    if (NeedsEscape(c, at)) out[n++] = '\\';
    out[n++] = c;
    NextOfFirstWord(at, c);
    at.lineStart = false;
    at.last = c;
  }
  // The rest: only what a byte follows counts. Runs of bytes that need no
  // look are copied whole.
  const unsigned char* p = text.data();
  while (k < text.size()) {
    std::size_t run = k;
    while (run < text.size() && !kLooked[p[run]]) ++run;
    if (run > k) {
      std::memcpy(out + n, p + k, run - k);
      n += run - k;
      at.last = p[run - 1];
      k = run;
      continue;
    }
    const unsigned char c = p[k++];
    if (NeedsEscape(c, at)) out[n++] = '\\';
    out[n++] = c;
    at.last = c;
  }
  return n;
}

}  // namespace talvo::md

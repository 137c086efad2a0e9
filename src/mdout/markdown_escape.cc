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

// What a byte needs a backslash after, once the first word of a line is
// past: 0 nothing, 1 anything, otherwise the byte it must follow.
constexpr std::array<unsigned char, 256> kAfter = [] {
  std::array<unsigned char, 256> after{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    if (AlwaysMarkup(b)) after[b] = 1;
  }
  after['.'] = '.';  // an ellipsis that smart punctuation would make
  after['-'] = '-';  // a dash of two or three hyphens
  after[':'] = ']';  // after the writer's own note reference: a definition
  after['('] = ']';  // or a link
  return after;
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
  // The rest in one pass: only what a byte follows counts.
  if (k == text.size()) return n;
  const unsigned char* const begin = text.data() + k;
  const unsigned char* const end = text.data() + text.size();
  unsigned char* o = out + n;
  const unsigned char* p = begin;
  while (p < end) {
    // Eight bytes at a time while none of them needs a look.
    const unsigned char* stop = end;
    if (end - p >= 8) {
      const unsigned look = kAfter[p[0]] | kAfter[p[1]] | kAfter[p[2]] | kAfter[p[3]] |
                            kAfter[p[4]] | kAfter[p[5]] | kAfter[p[6]] | kAfter[p[7]];
      if (look == 0) [[likely]] {
        std::memcpy(o, p, 8);
        o += 8;
        p += 8;
        continue;
      }
      stop = p + 8;
    } else if (p > begin) {
      // The last few, looked at as the end of the last eight: when none of
      // those needs a look, the bytes in front of p went out as they are,
      // and the eight go out again over them.
      const unsigned char* q = end - 8;
      const unsigned look = kAfter[q[0]] | kAfter[q[1]] | kAfter[q[2]] | kAfter[q[3]] |
                            kAfter[q[4]] | kAfter[q[5]] | kAfter[q[6]] | kAfter[q[7]];
      if (look == 0) {
        std::memcpy(o - (p - q), q, 8);
        o += end - p;
        break;
      }
    }
    for (; p < stop; ++p) {
      const unsigned char c = *p;
      const unsigned char after = kAfter[c];
      if (after != 0 && (after == 1 || after == (p > begin ? p[-1] : at.last))) *o++ = '\\';
      *o++ = c;
    }
  }
  at.last = end[-1];
  return static_cast<std::size_t>(o - out);
}

std::size_t EscapeFirstWord(Bytes text, MarkdownPosition& at, unsigned char* out,
                            std::size_t& written) {
  std::size_t n = 0;
  std::size_t k = 0;
  for (; k < text.size() && (at.lineStart || at.inFirstWord); ++k) {
    const unsigned char c = text[k];
    if (c == ' ') {
      at.lineStart = false;
      at.inFirstWord = false;
      break;
    }
    if (c < 0x20 || c > 0x7E) break;
    if (NeedsEscape(c, at)) out[n++] = '\\';
    out[n++] = c;
    NextOfFirstWord(at, c);
    at.lineStart = false;
    at.last = c;
  }
  written = n;
  return k;
}

}  // namespace talvo::md

// Text as Markdown that reads back as the same text: every character that
// a Markdown reader (pandoc's default dialect, CommonMark) could take for
// markup is escaped with a backslash, where it stands or everywhere.
#pragma once

#include <cstddef>

#include "textutil/counted_string.h"

namespace talvo::md {

// What the next character follows in the Markdown being written.
struct MarkdownPosition {
  // Nothing but the line's indent has been written on this line: a block
  // marker (list item, heading, quote, table, definition) could begin here.
  bool lineStart = true;
  // The line began with what could be a list's number and nothing else has
  // come since: digits, one letter, or roman numerals. A '.' or ')' now
  // would make it one.
  bool inFirstWord = false;
  int firstWordLength = 0;
  bool firstWordDigits = false;
  bool firstWordRoman = false;
  // The last byte written: what a '-', '.', ':' or '(' follows.
  unsigned char last = 0;

  // Markup of the writer's own (a delimiter, a reference) was written.
  void After(unsigned char lastByte) {
    lineStart = false;
    inFirstWord = false;
    firstWordLength = 0;
    last = lastByte;
  }
};

// The most bytes that EscapeMarkdown writes for count bytes of text.
constexpr std::size_t EscapedRoom(std::size_t count) {
  return 2 * count;
}

// Writes text (UTF-8 without controls) to out, which has room for
// EscapedRoom(text.size()) bytes, and moves at past it; returns the number
// of bytes written. A blank is written as it is: what blanks mean at a
// line's start or end is the writer's affair.
std::size_t EscapeMarkdown(Bytes text, MarkdownPosition& at, unsigned char* out);

}  // namespace talvo::md

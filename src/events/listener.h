// The document as its readers see it: the decisions of a conversion (title,
// headings with their level and number, paragraphs and their layout, returns,
// tabs, attributes, characters, notes) as a stream of events from one source
// to one listener per output format. A listener keeps only its own format's
// state and knows nothing of the WordPerfect codes the events come from.
//
// The stream's grammar:
//   document := StartDocument (block | DocumentTitle)* EndDocument
//   block    := StartBlock (inline | note)* EndBlock
//   note     := StartNote block+ EndNote          (only inside a main block)
//   inline   := Text | Tab | SoftReturn | HardSpace | HardHyphen
//             | SoftHyphen | AttributeOn | AttributeOff
// (a listener whose ReadsAhead is true may get TextIn in place of Text, and
// one whose TakesPrintableRuns is true PrintableRun).
// Attributes may also change between blocks. They hold across blocks until
// turned off; a note starts with every attribute off, and the main text's
// attributes resume after it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textutil/counted_string.h"

namespace talvo::events {

enum class BlockKind : std::uint8_t {
  Paragraph,  // body text
  Title,      // a centred line before the first heading of the main text
  Heading,    // a numbered heading
  Blank,      // an empty line: no text, no number
};

// Where a block stands, in tab stops of half an inch from the left margin.
struct Block {
  BlockKind Kind = BlockKind::Paragraph;
  bool InNote = false;
  // Headings: the outline level, 0 (the first) to 7, and the paragraph
  // number in the outline style I. A. 1. a. (1) (a) i) a).
  int Level = 0;
  CountedString<24> Number;
  // The first line starts at FirstLine (a heading's number stands there);
  // a heading's text starts at TextStart, a paragraph's equals FirstLine.
  // The other lines start at Left; Right is the indent from the right.
  int FirstLine = 0;
  int TextStart = 0;
  int Left = 0;
  int Right = 0;
  int Spacing = 1;  // lines: 1 single, 2 double, up to 255
  bool Centred = false;
  // Inside a protected range: a heading kept on one page with its paragraph.
  bool Protected = false;
};

enum class Attribute : std::uint8_t { Bold, Underline, Superscript, Subscript };
inline constexpr int kAttributeCount = 4;

class Listener {
 public:
  virtual ~Listener() = default;

  virtual void StartDocument() = 0;
  // The title as plain UTF-8 (at most 255 bytes): the first main block's
  // text, one blank for each run of its wraps and tabs. Sent once, when that
  // block ends (or at the end of a document without text, empty).
  virtual void DocumentTitle(Bytes utf8) = 0;
  virtual void StartBlock(const Block& block) = 0;
  virtual void EndBlock() = 0;
  // Characters of the text, as UTF-8: never a control, never empty.
  virtual void Text(Bytes utf8) = 0;
  // The same, with readable bytes (more than utf8's) from its start that may
  // be read, though they are not the text: a listener may look at the text
  // in whole blocks. Sent in place of Text only to a listener that asks for
  // it by ReadsAhead.
  virtual void TextIn(Bytes utf8, std::size_t readable) {
    (void)readable;
    Text(utf8);
  }
  virtual bool ReadsAhead() const { return false; }
  // Text of printable ASCII (0x20 to 0x7E) from p, whose first byte is one,
  // up to the first byte among the readable ones that is not: the listener
  // finds the run's end itself, takes the run or a leading part of it as one
  // Text event, and says how many bytes it took (at least one). Sent in place
  // of Text only to a listener that asks for it by TakesPrintableRuns; the
  // source sends the rest of a run cut short as the next event.
  virtual std::size_t PrintableRun(const unsigned char* p, std::size_t readable) {
    (void)p;
    (void)readable;
    return 0;
  }
  virtual bool TakesPrintableRuns() const { return false; }
  virtual void Tab() = 0;
  // A wrap point of the paragraph. blank: it stands for a blank (false
  // where the line broke after a hyphen).
  virtual void SoftReturn(bool blank) = 0;
  virtual void HardSpace() = 0;   // U+00A0
  virtual void HardHyphen() = 0;  // a hyphen that never breaks: U+2011 or '-'
  virtual void SoftHyphen() = 0;  // U+00AD: a break point shown only at a break
  virtual void AttributeOn(Attribute a) = 0;
  virtual void AttributeOff(Attribute a) = 0;
  // A footnote at this point of the main text: its ordinal counts from 1.
  virtual void StartNote(std::int32_t ordinal) = 0;
  virtual void EndNote() = 0;
  // The last event: what the listener still holds goes out.
  virtual void EndDocument() = 0;
  // 0, or the DOS error number of the first write that failed so far: the
  // source stops feeding a listener that failed.
  virtual int Error() const = 0;
};

}  // namespace talvo::events

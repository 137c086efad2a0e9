// The grammar of both WordPerfect versions, named: single-byte codes,
// fixed-length functions and their sizes, 5.0 groups and attributes; and the
// fixed codes that the conversion writes, composed from them. Templates that
// get bytes filled in are copied first; these constants never change.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

#include "textutil/counted_string.h"

namespace talvo::wp {

template <std::size_t N>
using Code = std::array<unsigned char, N>;

template <std::size_t N>
constexpr Bytes B(const Code<N>& c) {
  return Bytes(c.data(), c.size());
}

// Line ends.
inline constexpr unsigned char HardReturn = 0x0A;
inline constexpr unsigned char SoftReturn = 0x0D;

// The single-byte codes that both versions share.
inline constexpr unsigned char EndOfCentredLine = 0x83;
inline constexpr unsigned char HardSpace = 0xA0;
inline constexpr unsigned char HardHyphen = 0xA9;
inline constexpr unsigned char SoftHyphen = 0xAC;

// A fixed-length function of N bytes, in either version: the function byte,
// the bytes given (the rest 00), the function byte.
template <std::size_t N>
constexpr Code<N> Function(unsigned char function, std::initializer_list<unsigned char> data) {
  static_assert(N >= 3);
  Code<N> c{};
  c[0] = c[N - 1] = function;
  std::size_t i = 1;
  for (unsigned char b : data) c[i++] = b;
  return c;
}

// --- WordPerfect 4.2: the grammar.
// Bytes 80 to BF are codes of one byte. Bytes C0 to FE begin a function of
// fixed length that ends with the same byte; the footnote (E2) is the one
// function whose length varies: its start code, the note's text, E2.
inline constexpr unsigned char Wp42UnderlineOn = 0x94;
inline constexpr unsigned char Wp42UnderlineOff = 0x95;
inline constexpr unsigned char Wp42BoldOff = 0x9C;
inline constexpr unsigned char Wp42BoldOn = 0x9D;
inline constexpr unsigned char Wp42AdvanceUp = 0xBE;        // half a line up
inline constexpr unsigned char Wp42AdvanceDown = 0xBF;      // half a line down
inline constexpr unsigned char Wp42SpacingFunction = 0xC1;  // old and new spacing in half lines
inline constexpr unsigned char Wp42CentreFunction = 0xC3;
inline constexpr unsigned char Wp42IndentFunction = 0xCC;
inline constexpr unsigned char Wp42EndOfIndentFunction = 0xDE;
inline constexpr unsigned char Wp42LeftRightIndentFunction = 0xE0;
inline constexpr unsigned char Wp42IbmCharacterFunction = 0xE1;  // a code-page-437 character
inline constexpr unsigned char Wp42FootnoteFunction = 0xE2;
inline constexpr unsigned char Wp42BlockProtectFunction = 0xEC;     // 00 on, 01 off
inline constexpr unsigned char Wp42ParagraphNumberFunction = 0xEF;  // the level byte, fifteen 00

// The length of each fixed-length 4.2 function, 0 for a byte that begins
// none: the one table that the writer and the document walker share.
inline constexpr std::size_t Wp42FixedCodeSize(unsigned char function) {
  switch (function) {
    case Wp42IbmCharacterFunction:
      return 3;
    case Wp42SpacingFunction:
    case Wp42IndentFunction:
    case Wp42EndOfIndentFunction:
    case Wp42LeftRightIndentFunction:
    case Wp42BlockProtectFunction:
      return 4;
    case Wp42CentreFunction:
      return 5;
    case Wp42ParagraphNumberFunction:
      return 18;
    default:
      return 0;
  }
}

// --- WordPerfect 4.2: the codes written.
inline constexpr Code<5> Wp42Centre = Function<5>(Wp42CentreFunction, {});
// Line spacing: the old spacing (00), then the new one in half lines.
inline constexpr Code<4> Wp42SpacingTemplate = Function<4>(Wp42SpacingFunction, {});
inline constexpr std::size_t Wp42SpacingOffset = 2;
inline constexpr Code<18> Wp42ParagraphNumberTemplate =
    Function<18>(Wp42ParagraphNumberFunction, {});
inline constexpr std::size_t Wp42ParagraphNumberLevelOffset = 1;
inline constexpr Code<4> Wp42Indent = Function<4>(Wp42IndentFunction, {});
inline constexpr Code<4> Wp42LeftRightIndent =
    Function<4>(Wp42LeftRightIndentFunction, {0x00, 0x0A});
inline constexpr Code<4> Wp42EndOfIndent = Function<4>(Wp42EndOfIndentFunction, {});
inline constexpr Code<4> Wp42BlockProtectOn = Function<4>(Wp42BlockProtectFunction, {0x00});
inline constexpr Code<4> Wp42BlockProtectOff = Function<4>(Wp42BlockProtectFunction, {0x01});
// The footnote's start: the function byte and the note's settings as 4.2
// reads them; the note ends at the next function byte.
inline constexpr Code<12> Wp42FootnoteStart = {
    Wp42FootnoteFunction, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0xFF, 0x00, 0x00, 0x8D};
inline constexpr unsigned char Wp42FootnoteEnd = Wp42FootnoteFunction;

// In-line codes of the 4.2 translation: a code-page-437 character as itself.
constexpr Code<3> Wp42IbmCharacter(unsigned char c) {
  return Function<3>(Wp42IbmCharacterFunction, {c});
}
inline constexpr Code<3> Wp42IbmCharacterTemplate = Wp42IbmCharacter(0x00);
inline constexpr unsigned char Ibm437SectionSign = 0x15;
inline constexpr unsigned char Ibm437ParagraphSign = 0x14;
inline constexpr Code<3> Wp42SectionSign = Wp42IbmCharacter(Ibm437SectionSign);
inline constexpr Code<3> Wp42ParagraphSign = Wp42IbmCharacter(Ibm437ParagraphSign);
// The underline codes as the translation pairs them, which a structured file
// may also hold as markers.
inline constexpr unsigned char UnderlineOnCode = Wp42UnderlineOn;
inline constexpr unsigned char UnderlineOffCode = Wp42UnderlineOff;

// Every fixed-length code written has the size that the table gives.
static_assert(Wp42Centre.size() == Wp42FixedCodeSize(Wp42CentreFunction));
static_assert(Wp42SpacingTemplate.size() == Wp42FixedCodeSize(Wp42SpacingFunction));
static_assert(Wp42ParagraphNumberTemplate.size() == Wp42FixedCodeSize(Wp42ParagraphNumberFunction));
static_assert(Wp42Indent.size() == Wp42FixedCodeSize(Wp42IndentFunction));
static_assert(Wp42LeftRightIndent.size() == Wp42FixedCodeSize(Wp42LeftRightIndentFunction));
static_assert(Wp42EndOfIndent.size() == Wp42FixedCodeSize(Wp42EndOfIndentFunction));
static_assert(Wp42BlockProtectOn.size() == Wp42FixedCodeSize(Wp42BlockProtectFunction));
static_assert(Wp42IbmCharacterTemplate.size() == Wp42FixedCodeSize(Wp42IbmCharacterFunction));

// --- WordPerfect 5.0: the grammar.
// Bytes C0 to CF begin a function of fixed length that ends with the same
// byte; bytes D0 to FF begin a group of variable length: the group byte, a
// subgroup, a 16-bit length of what follows it, the data, the length again,
// the subgroup and the group byte again.
inline constexpr unsigned char Wp50ExtendedCharacter = 0xC0;  // character, set
inline constexpr unsigned char Wp50TabFunction = 0xC1;        // tab, centre, flush right
inline constexpr unsigned char Wp50IndentFunction = 0xC2;     // indent, left and right indent
inline constexpr unsigned char Wp50AttributeOn = 0xC3;
inline constexpr unsigned char Wp50AttributeOff = 0xC4;
inline constexpr unsigned char Wp50BlockProtect = 0xC5;  // 00 on, 01 off
inline constexpr unsigned char Wp50EndOfIndentFunction = 0xC6;
inline constexpr unsigned char Wp50FirstGroup = 0xD0;
inline constexpr unsigned char Wp50FormatGroup = 0xD0;  // subgroup 02: line spacing
inline constexpr unsigned char Wp50LineSpacingSubgroup = 0x02;
inline constexpr unsigned char Wp50FootnoteGroup = 0xD6;
inline constexpr unsigned char Wp50ParagraphNumberGroup = 0xD8;
inline constexpr unsigned char Wp50ParagraphNumberSubgroup = 0x01;
inline constexpr unsigned char Wp50FootnoteTextMark = 0xC8;    // in the footnote's start code
inline constexpr unsigned char Wp50FootnoteNumberMark = 0x8D;  // where the number is shown

// The attributes of C3 (on) and C4 (off).
inline constexpr unsigned char Wp50Superscript = 0x05;
inline constexpr unsigned char Wp50Subscript = 0x06;
inline constexpr unsigned char Wp50Bold = 0x0C;
inline constexpr unsigned char Wp50Underline = 0x0E;

// The length of each fixed-length function, 0 for a byte that begins none:
// the one table that the writer, the page and the document walkers share.
inline constexpr std::size_t Wp50FixedCodeSize(unsigned char function) {
  switch (function) {
    case Wp50ExtendedCharacter:
      return 4;
    case Wp50TabFunction:
      return 9;
    case Wp50IndentFunction:
      return 11;
    case Wp50AttributeOn:
    case Wp50AttributeOff:
      return 3;
    case Wp50BlockProtect:
      return 5;
    case Wp50EndOfIndentFunction:
      return 6;
    default:
      return 0;
  }
}

// A variable-length group of N bytes with its data 00.
template <std::size_t N>
constexpr Code<N> Wp50Group(unsigned char group, unsigned char subgroup) {
  static_assert(N >= 8);
  Code<N> c{};
  c[0] = c[N - 1] = group;
  c[1] = c[N - 2] = subgroup;
  c[2] = c[N - 4] = static_cast<unsigned char>((N - 4) & 0xFF);
  c[3] = c[N - 3] = static_cast<unsigned char>((N - 4) >> 8);
  return c;
}
constexpr Code<3> Wp50On(unsigned char attribute) {
  return Function<3>(Wp50AttributeOn, {attribute});
}
constexpr Code<3> Wp50Off(unsigned char attribute) {
  return Function<3>(Wp50AttributeOff, {attribute});
}

// --- WordPerfect 5.0: where things stand on a line.
// Positions count WordPerfect units (1,200 to the inch) from the page's left
// edge. A document whose prefix sets nothing has WordPerfect's defaults: a
// letter-size page with margins of one inch, and a tab stop every half inch.
inline constexpr int Wp50UnitsPerInch = 1200;
inline constexpr int Wp50LeftMargin = Wp50UnitsPerInch;
inline constexpr int Wp50TabStopDistance = Wp50UnitsPerInch / 2;
// The middle between the margins of a page 8.5 inches wide.
inline constexpr int Wp50CentrePosition = Wp50UnitsPerInch * 17 / 4;

// --- WordPerfect 5.0: the codes written.
inline constexpr Code<4> Wp50FileId = {0xFF, 0x57, 0x50, 0x43};
// The tab group: its kind (00 a left tab), where the text after it starts,
// the tab's (or the centre's) position, and a column that WordPerfect fills
// in by its font.
inline constexpr Code<9> Wp50TabTemplate = Function<9>(Wp50TabFunction, {});
inline constexpr std::size_t Wp50CentreOffset = 1;  // E0 there makes the tab a centre code
inline constexpr unsigned char Wp50CentreFlag = 0xE0;
inline constexpr std::size_t Wp50TabTextStartOffset = 2;
inline constexpr std::size_t Wp50TabPositionOffset = 4;
inline constexpr Code<12> Wp50LineSpacingTemplate =
    Wp50Group<12>(Wp50FormatGroup, Wp50LineSpacingSubgroup);
inline constexpr std::size_t Wp50LineSpacingOffset = 6;  // new spacing, 16 bits, 1/256 lines
inline constexpr Code<28> Wp50ParagraphNumberTemplate =
    Wp50Group<28>(Wp50ParagraphNumberGroup, Wp50ParagraphNumberSubgroup);
inline constexpr std::size_t Wp50ParagraphNumberLevelOffset = 4;
// The indent: its kind (00 left, 01 left and right), how far it moves, the
// new left margin twice, and a column that WordPerfect fills in by its font.
inline constexpr Code<11> Wp50IndentTemplate = Function<11>(Wp50IndentFunction, {});
inline constexpr unsigned char Wp50LeftRightIndentFlag = 0x01;
inline constexpr Code<11> Wp50IndentFlag1Template =
    Function<11>(Wp50IndentFunction, {Wp50LeftRightIndentFlag});
inline constexpr std::size_t Wp50IndentMoveOffset = 2;
inline constexpr std::size_t Wp50IndentPositionOffset = 4;
inline constexpr std::size_t Wp50IndentMarginOffset = 6;
// The end of an indent carries the left margin that it ends.
inline constexpr Code<6> Wp50EndOfIndent = Function<6>(Wp50EndOfIndentFunction, {});
inline constexpr std::size_t Wp50EndOfIndentMarginOffset = 3;
inline constexpr Code<5> Wp50BlockProtectOn = Function<5>(Wp50BlockProtect, {0x00});
inline constexpr Code<5> Wp50BlockProtectOff = Function<5>(Wp50BlockProtect, {0x01});
// The footnote's start: the group and subgroup 00, the length (filled in at
// its end), a flag byte (00: the note is numbered), the note's number, the
// number of further pages it runs onto, the text mark, ten 00, the number
// mark; its end is the length again, the subgroup and the group byte.
inline constexpr Code<20> Wp50FootnoteStartTemplate = {Wp50FootnoteGroup,
                                                       0x00,
                                                       0x00,
                                                       0x00,
                                                       0x00,
                                                       0x00,
                                                       0x00,
                                                       0x00,
                                                       Wp50FootnoteTextMark,
                                                       0,
                                                       0,
                                                       0,
                                                       0,
                                                       0,
                                                       0,
                                                       0,
                                                       0,
                                                       0,
                                                       0,
                                                       Wp50FootnoteNumberMark};
inline constexpr std::size_t Wp50FootnoteStartLengthOffset = 2;
inline constexpr std::size_t Wp50FootnoteNumberOffset = 5;
inline constexpr Code<4> Wp50FootnoteEndTemplate = {0x00, 0x00, 0x00, Wp50FootnoteGroup};

// In-line codes of the 5.0 translation.
// A WordPerfect character: C0, the character, the set, C0.
inline constexpr Code<4> Wp50CharacterTemplate = Function<4>(Wp50ExtendedCharacter, {});
inline constexpr std::size_t Wp50CharacterOffset = 1;
inline constexpr std::size_t Wp50CharacterSetOffset = 2;
inline constexpr unsigned char Wp50TypographicSet = 0x04;
inline constexpr Code<4> Wp50SectionSign =
    Function<4>(Wp50ExtendedCharacter, {0x06, Wp50TypographicSet});
inline constexpr Code<4> Wp50ParagraphSign =
    Function<4>(Wp50ExtendedCharacter, {0x05, Wp50TypographicSet});
inline constexpr Code<3> Wp50BoldOn = Wp50On(Wp50Bold);
inline constexpr Code<3> Wp50BoldOff = Wp50Off(Wp50Bold);
inline constexpr Code<3> Wp50SuperscriptOn = Wp50On(Wp50Superscript);
inline constexpr Code<3> Wp50SuperscriptOff = Wp50Off(Wp50Superscript);
inline constexpr Code<3> Wp50SubscriptOn = Wp50On(Wp50Subscript);
inline constexpr Code<3> Wp50SubscriptOff = Wp50Off(Wp50Subscript);
inline constexpr Code<3> Wp50UnderlineOn = Wp50On(Wp50Underline);
inline constexpr Code<3> Wp50UnderlineOff = Wp50Off(Wp50Underline);

// Every fixed-length code written has the size that the table gives.
static_assert(Wp50TabTemplate.size() == Wp50FixedCodeSize(Wp50TabFunction));
static_assert(Wp50IndentTemplate.size() == Wp50FixedCodeSize(Wp50IndentFunction));
static_assert(Wp50EndOfIndent.size() == Wp50FixedCodeSize(Wp50EndOfIndentFunction));
static_assert(Wp50BlockProtectOn.size() == Wp50FixedCodeSize(Wp50BlockProtect));
static_assert(Wp50CharacterTemplate.size() == Wp50FixedCodeSize(Wp50ExtendedCharacter));
static_assert(Wp50BoldOn.size() == Wp50FixedCodeSize(Wp50AttributeOn));

}  // namespace talvo::wp

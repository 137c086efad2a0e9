// The fixed WordPerfect codes that the conversion writes, by role, in both
// versions. 4.2 codes are short byte strings; 5.0 codes are the templates of
// the 5.0 format (group, subgroup, length, data, length, subgroup, group for
// the variable-length ones). Templates that get bytes filled in are copied
// first; these constants never change.
#pragma once

#include <array>

#include "textutil/counted_string.h"

namespace talvo::wp {

template <std::size_t N>
using Code = std::array<unsigned char, N>;

template <std::size_t N>
Bytes B(const Code<N>& c) {
  return Bytes(c.data(), c.size());
}

// Line ends.
inline constexpr unsigned char HardReturn = 0x0A;
inline constexpr unsigned char SoftReturn = 0x0D;
inline constexpr unsigned char EndOfCentredLine = 0x83;

// --- WordPerfect 4.2.
inline constexpr Code<5> Wp42Centre = {0xC3, 0x00, 0x00, 0x00, 0xC3};
// Line spacing: C1, the old spacing (00), the new spacing in half lines, C1.
inline constexpr Code<4> Wp42SpacingTemplate = {0xC1, 0x00, 0x00, 0xC1};
inline constexpr std::size_t Wp42SpacingOffset = 2;
// Paragraph number: EF, the level byte, fifteen 00, EF.
inline constexpr Code<18> Wp42ParagraphNumberTemplate = {0xEF, 0x00, 0, 0, 0, 0, 0, 0, 0,
                                                         0,    0,    0, 0, 0, 0, 0, 0, 0xEF};
inline constexpr std::size_t Wp42ParagraphNumberLevelOffset = 1;
inline constexpr Code<4> Wp42Indent = {0xCC, 0x00, 0x00, 0xCC};
inline constexpr Code<4> Wp42LeftRightIndent = {0xE0, 0x00, 0x0A, 0xE0};
inline constexpr Code<4> Wp42EndOfIndent = {0xDE, 0x00, 0x00, 0xDE};
inline constexpr Code<4> Wp42BlockProtectOn = {0xEC, 0x00, 0x00, 0xEC};
inline constexpr Code<4> Wp42BlockProtectOff = {0xEC, 0x01, 0x00, 0xEC};
inline constexpr Code<12> Wp42FootnoteStart = {0xE2, 0x00, 0x00, 0x00, 0x01, 0x01,
                                               0x01, 0x01, 0xFF, 0x00, 0x00, 0x8D};
inline constexpr unsigned char Wp42FootnoteEnd = 0xE2;

// --- WordPerfect 5.0.
inline constexpr Code<4> Wp50FileId = {0xFF, 0x57, 0x50, 0x43};
inline constexpr Code<9> Wp50TabTemplate = {0xC1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1};
inline constexpr std::size_t Wp50CentreOffset = 1;  // E0 there makes the tab a centre code
inline constexpr unsigned char Wp50CentreFlag = 0xE0;
inline constexpr Code<12> Wp50LineSpacingTemplate = {0xD0, 0x02, 0x08, 0x00, 0x00, 0x00,
                                                     0x00, 0x00, 0x08, 0x00, 0x02, 0xD0};
inline constexpr std::size_t Wp50LineSpacingOffset = 6;  // new spacing, 16 bits, 1/256 lines
inline constexpr Code<28> Wp50ParagraphNumberTemplate = {
    0xD8, 0x01, 0x18, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0x18, 0x00, 0x01, 0xD8};
inline constexpr std::size_t Wp50ParagraphNumberLevelOffset = 4;
inline constexpr Code<11> Wp50IndentTemplate = {0xC2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC2};
inline constexpr Code<11> Wp50IndentFlag1Template = {0xC2, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xC2};
inline constexpr Code<6> Wp50EndOfIndent = {0xC6, 0x00, 0x00, 0x00, 0x00, 0xC6};
inline constexpr Code<5> Wp50BlockProtectOn = {0xC5, 0x00, 0x00, 0x00, 0xC5};
inline constexpr Code<5> Wp50BlockProtectOff = {0xC5, 0x01, 0x00, 0x00, 0xC5};
inline constexpr Code<20> Wp50FootnoteStartTemplate = {
    0xD6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8D};
inline constexpr std::size_t Wp50FootnoteStartLengthOffset = 2;
inline constexpr Code<4> Wp50FootnoteEndTemplate = {0x00, 0x00, 0x00, 0xD6};

// In-line codes of the 5.0 translation.
inline constexpr Code<4> Wp50SectionSign = {0xC0, 0x06, 0x04, 0xC0};
inline constexpr Code<4> Wp50ParagraphSign = {0xC0, 0x05, 0x04, 0xC0};
inline constexpr Code<3> Wp50BoldOn = {0xC3, 0x0C, 0xC3};
inline constexpr Code<3> Wp50BoldOff = {0xC4, 0x0C, 0xC4};
inline constexpr Code<3> Wp50SuperscriptOn = {0xC3, 0x05, 0xC3};
inline constexpr Code<3> Wp50SuperscriptOff = {0xC4, 0x05, 0xC4};
inline constexpr Code<3> Wp50SubscriptOn = {0xC3, 0x06, 0xC3};
inline constexpr Code<3> Wp50SubscriptOff = {0xC4, 0x06, 0xC4};
inline constexpr Code<3> Wp50UnderlineOn = {0xC3, 0x0E, 0xC3};
inline constexpr Code<3> Wp50UnderlineOff = {0xC4, 0x0E, 0xC4};

// A WordPerfect character: C0, the character, the set, C0.
inline constexpr Code<4> Wp50CharacterTemplate = {0xC0, 0x00, 0x00, 0xC0};
inline constexpr std::size_t Wp50CharacterOffset = 1;
inline constexpr std::size_t Wp50CharacterSetOffset = 2;

// In-line codes of the 4.2 translation.
inline constexpr Code<3> Wp42SectionSign = {0xE1, 0x15, 0xE1};
inline constexpr Code<3> Wp42ParagraphSign = {0xE1, 0x14, 0xE1};
// An IBM character: E1, the character, E1.
inline constexpr Code<3> Wp42IbmCharacterTemplate = {0xE1, 0x00, 0xE1};
inline constexpr unsigned char UnderlineOnCode = 0x94;
inline constexpr unsigned char UnderlineOffCode = 0x95;
inline constexpr unsigned char HardHyphen = 0xA9;
inline constexpr unsigned char SoftHyphen = 0xAC;
inline constexpr unsigned char HardSpace = 0xA0;

// The fixed codes that both versions write for the same role, so that a
// writer names the role and the version picks the bytes.
struct RoleCodes {
  Bytes Indent;
  Bytes LeftRightIndent;
  Bytes EndOfIndent;
  Bytes BlockProtectOn;
  Bytes BlockProtectOff;
};

inline const RoleCodes& CodesFor(bool writingWp50) {
  static const RoleCodes wp42{B(Wp42Indent), B(Wp42LeftRightIndent), B(Wp42EndOfIndent),
                              B(Wp42BlockProtectOn), B(Wp42BlockProtectOff)};
  static const RoleCodes wp50{B(Wp50IndentTemplate), B(Wp50IndentFlag1Template), B(Wp50EndOfIndent),
                              B(Wp50BlockProtectOn), B(Wp50BlockProtectOff)};
  return writingWp50 ? wp50 : wp42;
}

}  // namespace talvo::wp

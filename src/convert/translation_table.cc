#include "convert/translation_table.h"

#include <algorithm>
#include <cstring>

#include "textutil/ascii.h"
#include "textutil/utf8.h"
#include "wpout/characters.h"

namespace talvo {

using namespace marker;

bool IsFixedMarker(unsigned char c) {
  switch (c) {
    case wp::UnderlineOnCode:
    case wp::UnderlineOffCode:
    case kBoldOff:
    case kBoldOn:
    case kHalfLineUp:
    case kHalfLineDown:
    case kAltParagraphSign:
    case kAltSectionSign:
    case kMarkPlainHyphen:
    case kMarkSoftHyphen:
    case kMarkHardSpace:
      return true;
    default:
      return false;
  }
}

namespace {

// Whether a byte is an 8-bit character: from 80h up and no marker.
bool IsEightBitCharacter(const TranslationTable& t, unsigned char c) {
  return c >= 0x80 && !IsFixedMarker(c) && c != t.UnderlineOn && c != t.UnderlineOff;
}

// The last character substitutions of a line, which reach every byte, also
// those of the codes put in before them.
unsigned char FinalChar(const TranslationTable& t, unsigned char c) {
  if (c == kMarkHardSpace) c = wp::HardSpace;
  if (c == kMarkPlainHyphen) c = kHyphen;
  if (t.OnLast && c == t.UnderlineOn) c = kOn;
  if (t.OffLast && c == t.UnderlineOff) c = kOff;
  return c;
}

void SetPiece(const TranslationTable& t, TranslationPiece& p, Bytes code) {
  p.Length = static_cast<std::uint8_t>(code.size());
  p.HasUnderlineCode = false;
  for (std::size_t k = 0; k < code.size(); ++k) {
    p.Bytes[k] = FinalChar(t, code[k]);
    if (p.Bytes[k] == kOn || p.Bytes[k] == kOff) p.HasUnderlineCode = true;
  }
}

// The most output a piece can give: an underline code may get its partner
// inserted, and each becomes the version's underline code.
std::uint8_t MostOutput(const TranslationTable& t, const TranslationPiece& p) {
  const auto code =
      static_cast<int>(std::max(t.UnderlineCodes[0].Length, t.UnderlineCodes[1].Length));
  int n = 0;
  for (std::size_t k = 0; k < p.Length; ++k) {
    n += p.Bytes[k] == kOn || p.Bytes[k] == kOff ? 2 * code : 1;
  }
  return static_cast<std::uint8_t>(n);
}

// A code as it is, without the last substitutions.
void SetCodePiece(TranslationPiece& p, Bytes code) {
  p.Length = static_cast<std::uint8_t>(code.size());
  p.HasUnderlineCode = false;
  std::memcpy(p.Bytes, code.data(), code.size());
}

}  // namespace

void BuildTable(TranslationTable& t, const wp::RoleCodes& codes, const ConversionSettings& s) {
  t.Built = true;
  t.Codes = &codes;
  t.UnderlineOn = s.UnderlineOnChar;
  t.UnderlineOff = s.UnderlineOffChar;
  t.OnLast = t.UnderlineOn < 0x80 || IsFixedMarker(t.UnderlineOn);
  t.OffLast = t.UnderlineOff < 0x80 || IsFixedMarker(t.UnderlineOff);
  for (int c = 0; c < 256; ++c) {
    auto b = static_cast<unsigned char>(c);
    // An underline character found first is its code from the start.
    if (!t.OnLast && b == t.UnderlineOn) b = kOn;
    if (!t.OffLast && b == t.UnderlineOff) b = kOff;
    SetPiece(t, t.Pieces[c], Bytes(&b, 1));
  }
  auto code = [&](unsigned char c, Bytes bytes) { SetPiece(t, t.Pieces[c], bytes); };
  code(kPlaceholder, AsBytes("-"));
  constexpr unsigned char kSoft = wp::SoftHyphen;
  code(kMarkSoftHyphen, Bytes(&kSoft, 1));
  code(kSectionSign, codes.SectionSign);
  code(kParagraphSign, codes.ParagraphSign);
  code(kAltSectionSign, codes.SectionSign);
  code(kAltParagraphSign, codes.ParagraphSign);
  code(kBoldOn, codes.BoldOn);
  code(kBoldOff, codes.BoldOff);
  code(kTab, codes.Tab);
  SetPiece(t, t.ScriptPieces[kSuperscriptOn], codes.SuperscriptOn);
  SetPiece(t, t.ScriptPieces[kSubscriptOn], codes.SubscriptOn);
  SetPiece(t, t.ScriptPieces[kSubscriptOff], codes.SubscriptOff);
  SetPiece(t, t.ScriptPieces[kSuperscriptOff], codes.SuperscriptOff);
  constexpr unsigned char kHard = wp::HardHyphen;
  SetPiece(t, t.HardHyphenPiece, Bytes(&kHard, 1));
  SetPiece(t, t.SoftHyphenPiece, Bytes(&kSoft, 1));
  SetCodePiece(t.UnderlineCodes[0], codes.UnderlineOn);
  SetCodePiece(t.UnderlineCodes[1], codes.UnderlineOff);

  // An 8-bit character in WordPerfect's own form. Code page 850 and UTF-8
  // read the bytes that begin no character of several bytes as 437 does.
  t.CodePage = s.CodePage;
  bool noCharacter[128] = {};
  for (int c = 0x80; c < 256; ++c) {
    auto b = static_cast<unsigned char>(c);
    t.Meaning[c - 0x80] = s.CodePage == kCodePage850 ? wp::Cp850Unicode(b) : wp::Cp437Unicode(b);
    if (!IsEightBitCharacter(t, b)) continue;
    TranslationPiece& p = t.Pieces[c];
    p.HasUnderlineCode = false;
    if (s.CodePage == kCodePage850) {
      p.Length = static_cast<std::uint8_t>(codes.CharacterOf(t.Meaning[c - 0x80], p.Bytes));
      noCharacter[c - 0x80] = p.Length == 0;
    } else {
      p.Length = static_cast<std::uint8_t>(codes.Character(b, p.Bytes));
    }
  }
  t.FootnoteEndsAtByte = codes.FootnoteEndsAtByte;
  t.FootnoteEndByte = codes.FootnoteEndByte;
  t.DropsFootnoteEnd = false;
  for (int c = 0x80; c < 256 && codes.FootnoteEndsAtByte; ++c) {
    const TranslationPiece& p = t.Pieces[c];
    if (IsEightBitCharacter(t, static_cast<unsigned char>(c)) &&
        std::memchr(p.Bytes, codes.FootnoteEndByte, p.Length) != nullptr) {
      t.DropsFootnoteEnd = true;
      t.FootnoteEndSource = static_cast<unsigned char>(c);
    }
  }

  t.MostPerByte = 1;
  for (int c = 0; c < 256; ++c) {
    const TranslationPiece& p = t.Pieces[c];
    bool same = p.Length == 1 && p.Bytes[0] == c && !p.HasUnderlineCode;
    t.Act[c] = same ? TranslationAct::kCopy : TranslationAct::kPiece;
    std::uint8_t most = MostOutput(t, p);
    if (most > t.MostPerByte) t.MostPerByte = most;
  }
  for (const TranslationPiece& p : t.ScriptPieces) {
    std::uint8_t most = MostOutput(t, p);
    if (most > t.MostPerByte) t.MostPerByte = most;
  }
  t.Act[kHyphen] = TranslationAct::kRunOfHyphens;
  t.Act[kAt] = TranslationAct::kAtSign;
  if (codes.ShiftsAreScripts) t.Act[kHalfLineUp] = t.Act[kHalfLineDown] = TranslationAct::kScript;
  for (int c = 0x80; c < 256; ++c) {
    if (noCharacter[c - 0x80]) t.Act[c] = TranslationAct::kNoCharacter;
  }
  // Every byte that may begin a character of several bytes, markers too.
  if (s.CodePage == kCodePageUtf8) {
    for (int c = kFirstUtf8Lead; c <= kLastUtf8Lead; ++c) t.Act[c] = TranslationAct::kUtf8Lead;
  }

  int acting = 0;
  for (int c = 0x20; c < 0x80; ++c) {
    if (t.Act[c] == TranslationAct::kCopy) continue;
    if (acting < 4) t.ActingAscii[acting] = static_cast<unsigned char>(c);
    ++acting;
  }
  t.WordScan = acting <= 4;
  t.ActingAsciiCount = static_cast<std::uint8_t>(acting <= 4 ? acting : 4);
  t.Acting = MakeByteSet(t.ActingAscii, t.ActingAsciiCount);
}

}  // namespace talvo

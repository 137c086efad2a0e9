#include "translation_reference.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "convert/reader.h"
#include "convert/translation.h"
#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "textutil/ascii.h"
#include "textutil/text_utils.h"
#include "wpout/characters.h"
#include "wpout/cp437_characters.h"
#include "wpout/wp_codes.h"

namespace talvo::testing {

namespace {

// The marker bytes of the structured file that stand for more than
// themselves.
constexpr unsigned char kHyphen = '-';
constexpr unsigned char kPlaceholder = 0x01;  // a hyphen that stays plain
constexpr unsigned char kMarkPlainHyphen = 0xF6;
constexpr unsigned char kMarkSoftHyphen = 0xF7;
constexpr unsigned char kMarkHardSpace = 0xFA;
constexpr unsigned char kSectionSign = 0x15;
constexpr unsigned char kParagraphSign = 0x14;
constexpr unsigned char kAltSectionSign = 0xE8;
constexpr unsigned char kAltParagraphSign = 0xE3;
constexpr unsigned char kBoldOn = 0x9D;
constexpr unsigned char kBoldOff = 0x9C;
constexpr unsigned char kHalfLineUp = 0xBE;
constexpr unsigned char kHalfLineDown = 0xBF;

constexpr unsigned char kHalfLineMarks[] = {kHalfLineUp, kHalfLineDown};

// Set when a replacement or an insertion found the line's storage full.
bool gStorageCut = false;
// The context of the line being translated.
Context gContext = Context::MainText;

// One ReplaceAll, made in full: the line's storage holds every code that a
// line of the structured file can come to, so ok is never false.
void Replace(LineText& line, Bytes find, Bytes repl) {
  bool ok = true;
  ReplaceAll(line, find, repl, ok, line.capacity());
  if (!ok) gStorageCut = true;
}

void Replace(LineText& line, unsigned char find, Bytes repl) {
  Replace(line, Bytes(&find, 1), repl);
}

void InsertBytes(LineText& line, std::size_t pos, Bytes b) {
  if (line.size() + b.size() > line.capacity()) gStorageCut = true;
  line.Insert(pos, b);
}

void InsertByte(LineText& line, int pos, unsigned char b) {
  InsertBytes(line, static_cast<std::size_t>(pos), Bytes(&b, 1));
}

// Whether any step of the translation acts on a byte of the line: a hyphen,
// a placeholder, a marker, a tab, an underline code or any other 8-bit
// character. Most lines of an outline hold none of them and are left as
// they are.
bool NeedsTranslation(const ConversionSettings& s, const LineText& line) {
  static constexpr auto kActedOn = [] {
    std::array<bool, 256> t{};
    for (std::size_t c = 0x80; c < t.size(); ++c) t[c] = true;
    for (unsigned char c :
         {kHyphen, kPlaceholder, kMarkPlainHyphen, kMarkSoftHyphen, kMarkHardSpace, kSectionSign,
          kParagraphSign, kAltSectionSign, kAltParagraphSign, kBoldOn, kBoldOff, kHalfLineUp,
          kHalfLineDown, kTab, wp::UnderlineOnCode, wp::UnderlineOffCode}) {
      t[c] = true;
    }
    return t;
  }();
  const unsigned char on = s.UnderlineOnChar;
  const unsigned char off = s.UnderlineOffChar;
  for (unsigned char c : line.bytes()) {
    if (kActedOn[c] || c == on || c == off) return true;
  }
  return false;
}

// The 8-bit bytes that are markers whatever the settings.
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

// What the 8-bit step does with a byte: nothing (it is below 80h, or a fixed
// marker), the underline code (it is an underline character), or the IBM
// character code.
enum class EightBit { kLeave, kUnderlineOn, kUnderlineOff, kCharacter };

EightBit EightBitRole(const ConversionSettings& s, unsigned char c) {
  if (c < 0x80 || IsFixedMarker(c)) return EightBit::kLeave;
  if (c == s.UnderlineOnChar) return EightBit::kUnderlineOn;
  if (c == s.UnderlineOffChar) return EightBit::kUnderlineOff;
  return EightBit::kCharacter;
}

// What the first step makes of a byte that is no character: an underline
// character its code, any other byte itself.
void AppendNoCharacter(const ConversionSettings& s, unsigned char c, LineText& out) {
  switch (EightBitRole(s, c)) {
    case EightBit::kUnderlineOn:
      out.Append(wp::UnderlineOnCode);
      break;
    case EightBit::kUnderlineOff:
      out.Append(wp::UnderlineOffCode);
      break;
    default:
      out.Append(c);
      break;
  }
}

// Rewrites the line from position from on into a scratch line: code(rest,
// out) appends what the bytes at the start of rest become and says how many
// it took, 1 or more.
template <typename Code>
void Rewrite(LineText& line, std::size_t from, Code code) {
  LineText out;
  out.Assign(line.bytes().first(from - 1));
  std::size_t i = from;
  while (i <= line.size()) i += code(line.bytes().subspan(i - 1), out);
  // A full scratch line may have cut what would not fit.
  if (out.size() == out.capacity()) gStorageCut = true;
  line.Assign(out.bytes());
}

// Code page 850 and UTF-8. The first step reads the line as characters:
// in 850 every 8-bit byte that is no marker is one, in UTF-8 every
// well-formed sequence of two bytes or more is one (markers and underline
// characters inside it too), and every other byte is what it is in 437.
// Each character is put in the line as a stand-in E1 hi lo E1, hi and lo
// bytes that no step acts on, naming its finished code in a list; the last
// step puts the codes in. So no rule sees inside a character, and a rule
// that looks at a neighbour sees a character, never a blank or a hyphen.

// The finished codes of the line's characters; a stand-in names one.
std::vector<std::string> gCodes;

constexpr unsigned char kStandIn = 0xE1;

// The bytes a stand-in is made of: from 80h up, no marker, no underline
// character, and none that a code of the later steps holds (E1h, the hard
// space, the hyphen codes, the 5.0 functions), so that nothing else reads
// as a stand-in.
std::vector<unsigned char> StandInBytes(const ConversionSettings& s) {
  std::vector<unsigned char> b;
  for (int c = 0x80; c < 0x100; ++c) {
    const auto u = static_cast<unsigned char>(c);
    if (IsFixedMarker(u) || u == s.UnderlineOnChar || u == s.UnderlineOffChar) continue;
    if (u == kStandIn || u == wp::HardSpace || u == wp::HardHyphen || u == wp::SoftHyphen) continue;
    if (u >= 0xC0 && u <= 0xCF) continue;
    b.push_back(u);
  }
  return b;
}

// The length of the well-formed UTF-8 sequence of two bytes or more at
// line position pos (from 1), with its character in u; 0 for none. The
// ranges of each byte are those of the table in the Unicode standard.
std::size_t Utf8At(const LineText& line, std::size_t pos, char32_t& u) {
  const std::size_t left = line.size() - pos + 1;
  auto at = [&](std::size_t k) { return line.At(pos + k); };
  auto in = [](unsigned char c, int lo, int hi) { return c >= lo && c <= hi; };
  const unsigned char b0 = at(0);
  std::size_t n = 0;
  int lo = 0x80;
  int hi = 0xBF;
  if (in(b0, 0xC2, 0xDF)) {
    n = 2;
  } else if (b0 == 0xE0) {
    n = 3, lo = 0xA0;
  } else if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) {
    n = 3;
  } else if (b0 == 0xED) {
    n = 3, hi = 0x9F;
  } else if (b0 == 0xF0) {
    n = 4, lo = 0x90;
  } else if (in(b0, 0xF1, 0xF3)) {
    n = 4;
  } else if (b0 == 0xF4) {
    n = 4, hi = 0x8F;
  }
  if (n == 0 || left < n || !in(at(1), lo, hi)) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (!in(at(k), 0x80, 0xBF)) return 0;
  }
  u = n == 2 ? b0 & 0x1F : n == 3 ? b0 & 0x0F : b0 & 0x07;
  for (std::size_t k = 1; k < n; ++k) u = u << 6 | (at(k) & 0x3F);
  return n;
}

// A character the version has none for, told of once.
void TellOfMissing(CharacterNotices& told, const ConversionSettings& s, char32_t u) {
  const char* version = WritesWp42(s.Format) ? "4.2" : "5.0";
  for (std::size_t k = 0; k < told.Count; ++k) {
    if (told.Told[k] == u) return;
  }
  char text[160];
  if (told.Count == CharacterNotices::kMost) {
    if (told.ToldMore) return;
    told.ToldMore = true;
    std::snprintf(text, sizeof text,
                  "More characters that WordPerfect %s has none for were written as ? too.",
                  version);
  } else {
    told.Told[told.Count++] = u;
    std::snprintf(text, sizeof text,
                  "The character U+%04X in line %d of the structured file has no character in "
                  "WordPerfect %s; it was written as ?.",
                  static_cast<unsigned>(u), static_cast<int>(told.LineInFile), version);
  }
  ConWriteLine(text);
}

// The code of a byte of code page 437 as it ends up in the version.
std::string Cp437Code(const ConversionSettings& s, unsigned char c) {
  const unsigned char ibm[] = {kStandIn, c, kStandIn};
  if (WritesWp42(s.Format)) return std::string(ibm, ibm + 3);
  LineText one;
  one.Assign(Bytes(ibm, 3));
  IbmToWp50Characters(one);
  return std::string(one.view());
}

// The code of a Unicode character in the version; empty for none.
std::string UnicodeCode(const ConversionSettings& s, char32_t u) {
  unsigned char code[8];
  const std::size_t n =
      WritesWp42(s.Format) ? wp::Wp42CharacterCode(u, code) : wp::Wp50CharacterCode(u, code);
  return std::string(code, code + n);
}

// From position from on, every character of a code page 850 or UTF-8 line
// becomes a stand-in (or the replacement, told of), and an underline
// character that stands alone its underline code. A 4.2 footnote leaves out
// a character whose code holds the byte that would end it.
void CharactersToStandIns(TranslationState& state, const ConversionSettings& s, LineText& line,
                          std::size_t from) {
  gCodes.clear();
  const std::vector<unsigned char> standIn = StandInBytes(s);
  const bool in42Footnote = WritesWp42(s.Format) && gContext == Context::Footnote;
  bool leftOut = false;
  LineText out;
  out.Assign(line.bytes().first(from - 1));
  for (std::size_t i = from; i <= line.size();) {
    const unsigned char c = line.At(i);
    char32_t u = 0;
    const std::size_t n = s.CodePage == kCodePageUtf8 ? Utf8At(line, i, u) : 0;
    std::string code;
    if (n != 0) {
      code = UnicodeCode(s, u);
    } else if (EightBitRole(s, c) == EightBit::kCharacter) {
      u = wp::Cp850Unicode(c);
      code = s.CodePage == kCodePage850 ? UnicodeCode(s, u) : Cp437Code(s, c);
    } else {
      AppendNoCharacter(s, c, out);
      ++i;
      continue;
    }
    i += n == 0 ? 1 : n;
    if (code.empty()) {
      TellOfMissing(state.Notices, s, u);
      code = std::string(1, static_cast<char>(kReplacementChar));
    }
    if (in42Footnote && code.find(static_cast<char>(wp::Wp42FootnoteEnd)) != std::string::npos) {
      leftOut = true;
      continue;
    }
    const std::size_t k = gCodes.size();
    gCodes.push_back(code);
    const unsigned char token[] = {kStandIn, standIn[k / standIn.size()],
                                   standIn[k % standIn.size()], kStandIn};
    out.Append(Bytes(token, 4));
  }
  if (out.size() == out.capacity()) gStorageCut = true;
  line.Assign(out.bytes());
  if (leftOut) ConWriteLine("A 4.2 footnote cannot hold the character E2h; it was left out.");
}

// Every stand-in becomes the code it names.
void StandInsToCodes(const ConversionSettings& s, LineText& line) {
  const std::vector<unsigned char> standIn = StandInBytes(s);
  auto index = [&](unsigned char b) {
    for (std::size_t k = 0; k < standIn.size(); ++k) {
      if (standIn[k] == b) return k;
    }
    return standIn.size();
  };
  Rewrite(line, 1, [&](Bytes rest, LineText& out) -> std::size_t {
    if (rest.size() >= 4 && rest[0] == kStandIn && rest[3] == kStandIn &&
        index(rest[1]) < standIn.size() && index(rest[2]) < standIn.size()) {
      out.Append(AsBytes(gCodes[index(rest[1]) * standIn.size() + index(rest[2])]));
      return 4;
    }
    out.Append(rest[0]);
    return 1;
  });
}

}  // namespace

// From position from on, every 8-bit byte that is no fixed marker: an
// underline character becomes its underline code at once (no step before
// the underline codes are made acts on it, and the codes those steps write
// may hold the same byte), and every other one the IBM character code
// E1 xx E1. No later step acts on either byte of that code: xx is no
// marker, and no other code of the translation holds an E1.
void EightBitToIbmCharacters(const ConversionSettings& s, LineText& line, std::size_t from) {
  if (from > line.size()) return;
  bool any = false;
  for (unsigned char c : line.bytes().subspan(from - 1)) {
    any = any || EightBitRole(s, c) != EightBit::kLeave;
  }
  if (!any) return;
  // A 4.2 footnote ends at the first E2h byte after its start code, so it
  // cannot hold that character, not even as an IBM character code.
  const bool in42Footnote = WritesWp42(s.Format) && gContext == Context::Footnote;
  bool leftOut = false;
  Rewrite(line, from, [&](Bytes rest, LineText& out) -> std::size_t {
    const unsigned char c = rest[0];
    if (in42Footnote && c == wp::Wp42FootnoteEnd && EightBitRole(s, c) == EightBit::kCharacter) {
      leftOut = true;
      return 1;
    }
    if (EightBitRole(s, c) == EightBit::kCharacter) {
      out.Append(wp::B(wp::Wp42IbmCharacterTemplate));
      out.At(out.size() - 1) = c;
    } else {
      AppendNoCharacter(s, c, out);
    }
    return 1;
  });
  if (leftOut) ConWriteLine("A 4.2 footnote cannot hold the character E2h; it was left out.");
}

// For 5.0, every IBM character code becomes the WordPerfect character that
// is the same character of code page 437 (C0 cc ss C0), or the hard-space
// code for the no-break space.
void IbmToWp50Characters(LineText& line) {
  if (CharPos(wp::Wp42IbmCharacterTemplate[0], line.bytes()) == 0) return;
  Rewrite(line, 1, [](Bytes rest, LineText& out) -> std::size_t {
    if (rest[0] != wp::Wp42IbmCharacterTemplate[0] || rest.size() < 3 || rest[1] < 0x80) {
      out.Append(rest[0]);
      return 1;
    }
    const wp::Cp437Character& c = wp::kCp437Characters[rest[1] - 0x80u];
    if (wp::IsHardSpaceEntry(c)) {
      out.Append(wp::HardSpace);
    } else {
      wp::Code<4> code = wp::Wp50CharacterTemplate;
      code[wp::Wp50CharacterOffset] = c.Wp50Character;
      code[wp::Wp50CharacterSetOffset] = c.Wp50Set;
      out.Append(wp::B(code));
    }
    return 3;
  });
}

bool ReferenceTranslateLine(TranslationState& state, const ConversionSettings& s, Context context,
                            LineText& line, bool startsWithFootnoteEnd) {
  gStorageCut = false;
  gContext = context;
  if (!NeedsTranslation(s, line)) return false;
  // The 4.2 footnote end code that the footnote step put in front of the
  // line is a code already.
  const bool cp437 = s.CodePage == kCodePage437;
  if (cp437) {
    EightBitToIbmCharacters(s, line, startsWithFootnoteEnd ? 2 : 1);
  } else {
    CharactersToStandIns(state, s, line, startsWithFootnoteEnd ? 2 : 1);
  }
  TranslateDashes(line);
  if (WritesWp42(s.Format)) {
    // ReplaceAll resumes behind what it inserted, so the 15h inside
    // E1 15 E1 is not replaced again.
    Replace(line, kSectionSign, wp::B(wp::Wp42SectionSign));
    Replace(line, kParagraphSign, wp::B(wp::Wp42ParagraphSign));
    Replace(line, kAltSectionSign, wp::B(wp::Wp42SectionSign));
    Replace(line, kAltParagraphSign, wp::B(wp::Wp42ParagraphSign));
  } else {
    Replace(line, kSectionSign, wp::B(wp::Wp50SectionSign));
    Replace(line, kParagraphSign, wp::B(wp::Wp50ParagraphSign));
    Replace(line, kAltSectionSign, wp::B(wp::Wp50SectionSign));
    Replace(line, kAltParagraphSign, wp::B(wp::Wp50ParagraphSign));
    Replace(line, kBoldOn, wp::B(wp::Wp50BoldOn));
    Replace(line, kBoldOff, wp::B(wp::Wp50BoldOff));
    TranslateScripts(state, line);
    Replace(line, kTab, wp::B(wp::Wp50TabTemplate));
  }
  ReplaceChar(line, kMarkHardSpace, wp::HardSpace);
  ReplaceChar(line, kMarkPlainHyphen, kHyphen);
  // Underline characters below 80h, or fixed markers, take their turn here.
  const unsigned char on = s.UnderlineOnChar;
  const unsigned char off = s.UnderlineOffChar;
  if (on < 0x80 || IsFixedMarker(on)) ReplaceChar(line, on, wp::UnderlineOnCode);
  if (off < 0x80 || IsFixedMarker(off)) ReplaceChar(line, off, wp::UnderlineOffCode);
  BalanceUnderlines(state, s, line);
  if (!cp437) {
    StandInsToCodes(s, line);
  } else if (!WritesWp42(s.Format)) {
    IbmToWp50Characters(line);
  }
  return gStorageCut;
}

// Hyphens that must stay plain are parked as 01h while the blank and
// line-end rules run; whatever hyphen is left may break a line (A9h).
void TranslateDashes(LineText& line) {
  constexpr unsigned char kTwoHyphens[] = {kHyphen, kHyphen};
  constexpr unsigned char kTwoPlaceholders[] = {kPlaceholder, kPlaceholder};
  constexpr unsigned char kOddOfRun[] = {kPlaceholder, kPlaceholder, kHyphen};
  constexpr unsigned char kThreePlaceholders[] = {kPlaceholder, kPlaceholder, kPlaceholder};
  constexpr unsigned char kAtHyphen[] = {'@', kHyphen};
  constexpr unsigned char kSoftHyphen[] = {wp::SoftHyphen};
  constexpr unsigned char kBlankHyphen[] = {kBlank, kHyphen};
  constexpr unsigned char kBlankPlaceholder[] = {kBlank, kPlaceholder};
  constexpr unsigned char kHyphenBlank[] = {kHyphen, kBlank};
  constexpr unsigned char kPlaceholderBlank[] = {kPlaceholder, kBlank};

  Replace(line, Bytes(kTwoHyphens), Bytes(kTwoPlaceholders));
  Replace(line, Bytes(kOddOfRun), Bytes(kThreePlaceholders));
  Replace(line, Bytes(kAtHyphen), Bytes(kSoftHyphen));
  ReplaceChar(line, kMarkSoftHyphen, wp::SoftHyphen);
  Replace(line, Bytes(kBlankHyphen), Bytes(kBlankPlaceholder));
  Replace(line, Bytes(kHyphenBlank), Bytes(kPlaceholderBlank));
  if (!line.empty() && line.At(1) == kHyphen) line.At(1) = kPlaceholder;
  if (!line.empty() && line.Last() == kHyphen) line.Last() = kPlaceholder;
  ReplaceChar(line, kHyphen, wp::HardHyphen);
  ReplaceChar(line, kPlaceholder, kHyphen);
}

// Each pass consumes the leftmost half-line marker; the codes put in its
// place hold no marker, so the loop ends. The insertion is made in full:
// the line's storage has room beyond the line limit.
void TranslateScripts(TranslationState& translation, LineText& line) {
  for (;;) {
    int pos = FirstPosOfAny(Bytes(kHalfLineMarks), line.bytes());
    if (pos == 0) return;
    bool up = line.At(static_cast<std::size_t>(pos)) == kHalfLineUp;
    line.Delete(static_cast<std::size_t>(pos), 1);
    Bytes code;
    Script& state = translation.ScriptState;
    if (state == Script::kBaseLine) {
      code = up ? wp::B(wp::Wp50SuperscriptOn) : wp::B(wp::Wp50SubscriptOn);
      state = up ? Script::kSuperscriptOpen : Script::kSubscriptOpen;
    } else if (state == Script::kSubscriptOpen) {
      if (up) {
        code = wp::B(wp::Wp50SubscriptOff);
        state = Script::kBaseLine;
      } else {
        ConWriteLine("Double Subscripting.  Probable error. Check file.");
      }
    } else {
      if (!up) {
        code = wp::B(wp::Wp50SuperscriptOff);
        state = Script::kBaseLine;
      } else {
        ConWriteLine("DoubleSuperscipring. Probably error. Check file.");
      }
    }
    if (!code.empty()) InsertBytes(line, static_cast<std::size_t>(pos), code);
  }
}

// Pairs the underline codes, carrying the open state of the current context
// from line to line: an on while open gets an off in front of it, an off
// while closed an on. Insertions are made in full, as in TranslateScripts.
void BalanceUnderlines(TranslationState& state, const ConversionSettings& s, LineText& line) {
  constexpr unsigned char kOn = wp::UnderlineOnCode;
  constexpr unsigned char kOff = wp::UnderlineOffCode;
  bool& open = state.UnderlineOpen[gContext];
  int on = CharPos(kOn, line.bytes());
  int off = CharPos(kOff, line.bytes());
  while (on != 0 || off != 0) {
    bool onFirst = on != 0 && (off == 0 || on < off);
    if (!open && onFirst) {
      open = true;
      on = CharPosAfter(kOn, line.bytes(), on);
    } else if (!open) {
      InsertByte(line, off, kOn);
      off = CharPosAfter(kOff, line.bytes(), off + 1);
      if (on != 0) ++on;
    } else if (!onFirst) {
      open = false;
      off = CharPosAfter(kOff, line.bytes(), off);
    } else {
      InsertByte(line, on, kOff);
      on = CharPosAfter(kOn, line.bytes(), on + 1);
      if (off != 0) ++off;
    }
  }
  if (!WritesWp42(s.Format)) {
    Replace(line, kOff, wp::B(wp::Wp50UnderlineOff));
    Replace(line, kOn, wp::B(wp::Wp50UnderlineOn));
  }
}

}  // namespace talvo::testing

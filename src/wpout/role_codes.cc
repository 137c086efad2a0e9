#include "wpout/role_codes.h"

#include <cstring>

#include "textutil/ascii.h"
#include "wpout/characters.h"
#include "wpout/cp437_characters.h"
#include "wpout/footnote_codes.h"
#include "wpout/wp_codes.h"

namespace talvo::wp {

namespace {

// 4.2 writes the byte itself as the IBM character.
std::size_t Wp42Character(unsigned char c, unsigned char* out) {
  const Code<3> code = Wp42IbmCharacter(c);
  std::memcpy(out, code.data(), code.size());
  return code.size();
}

// 5.0 writes the WordPerfect character that is the same character, or the
// hard-space code for the no-break space.
std::size_t Wp50Character(unsigned char c, unsigned char* out) {
  const Cp437Character& ch = kCp437Characters[c - 0x80u];
  if (IsHardSpaceEntry(ch)) {
    out[0] = HardSpace;
    return 1;
  }
  Code<4> code = Wp50CharacterTemplate;
  code[Wp50CharacterOffset] = ch.Wp50Character;
  code[Wp50CharacterSetOffset] = ch.Wp50Set;
  std::memcpy(out, code.data(), code.size());
  return code.size();
}

constexpr unsigned char kTabCode[] = {kTab};
constexpr unsigned char kWp42BoldOn[] = {Wp42BoldOn};
constexpr unsigned char kWp42BoldOff[] = {Wp42BoldOff};
constexpr unsigned char kWp42UnderlineOn[] = {Wp42UnderlineOn};
constexpr unsigned char kWp42UnderlineOff[] = {Wp42UnderlineOff};

static_assert(Wp50CharacterTemplate.size() <= kMostCharacterCode);
static_assert(Wp42IbmCharacterTemplate.size() <= kMostCharacterCode);

}  // namespace

constinit const RoleCodes kWp42Codes{
    .BlockProtectOn = B(Wp42BlockProtectOn),
    .BlockProtectOff = B(Wp42BlockProtectOff),
    .Tab = Bytes(kTabCode),
    .SectionSign = B(Wp42SectionSign),
    .ParagraphSign = B(Wp42ParagraphSign),
    .BoldOn = Bytes(kWp42BoldOn),
    .BoldOff = Bytes(kWp42BoldOff),
    .UnderlineOn = Bytes(kWp42UnderlineOn),
    .UnderlineOff = Bytes(kWp42UnderlineOff),
    .ShiftsAreScripts = false,
    .SuperscriptOn = {},
    .SubscriptOn = {},
    .SubscriptOff = {},
    .SuperscriptOff = {},
    .Character = Wp42Character,
    .CharacterOf = Wp42CharacterCode,
    .Name = "4.2",
    .FootnoteEndsAtByte = true,
    .FootnoteEndByte = Wp42FootnoteEnd,
    .MaxFootnoteLength = 0,
};

constinit const RoleCodes kWp50Codes{
    .BlockProtectOn = B(Wp50BlockProtectOn),
    .BlockProtectOff = B(Wp50BlockProtectOff),
    .Tab = B(Wp50TabTemplate),
    .SectionSign = B(Wp50SectionSign),
    .ParagraphSign = B(Wp50ParagraphSign),
    .BoldOn = B(Wp50BoldOn),
    .BoldOff = B(Wp50BoldOff),
    .UnderlineOn = B(Wp50UnderlineOn),
    .UnderlineOff = B(Wp50UnderlineOff),
    .ShiftsAreScripts = true,
    .SuperscriptOn = B(Wp50SuperscriptOn),
    .SubscriptOn = B(Wp50SubscriptOn),
    .SubscriptOff = B(Wp50SubscriptOff),
    .SuperscriptOff = B(Wp50SuperscriptOff),
    .Character = Wp50Character,
    .CharacterOf = Wp50CharacterCode,
    .Name = "5.0",
    .FootnoteEndsAtByte = false,
    .FootnoteEndByte = 0,
    .MaxFootnoteLength = kMaxWp50FootnoteLength,
};

}  // namespace talvo::wp

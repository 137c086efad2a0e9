#include "wpout/characters.h"

#include <algorithm>
#include <cstring>

#include "wpout/cp437_characters.h"
#include "wpout/wp_characters.h"
#include "wpout/wp_codes.h"

namespace talvo::wp {

namespace {

const WpCharacter* Find(char32_t c) {
  const auto* end = kWpCharacters.data() + kWpCharacters.size();
  const auto* at = std::lower_bound(kWpCharacters.data(), end, c,
                                    [](const WpCharacter& e, char32_t u) { return e.Unicode < u; });
  return at != end && at->Unicode == c ? at : nullptr;
}

// The codes that stand for a character in both versions.
std::size_t SingleByteCode(char32_t c, unsigned char* out) {
  if (c == U'\u00A0') {
    out[0] = HardSpace;
    return 1;
  }
  if (c == U'\u00AD') {
    out[0] = SoftHyphen;
    return 1;
  }
  return 0;
}

}  // namespace

char32_t Cp437Unicode(unsigned char byte) {
  return byte < 0x80 ? byte : kCp437Characters[byte - 0x80u].Unicode;
}

char32_t Cp850Unicode(unsigned char byte) {
  return byte < 0x80 ? byte : kCp850Unicode[byte - 0x80u];
}

std::size_t Wp50CharacterCode(char32_t c, unsigned char* out) {
  if (std::size_t n = SingleByteCode(c, out)) return n;
  const WpCharacter* e = Find(c);
  if (e == nullptr || e->Wp50Set == kNoWp50Set) return 0;
  Code<4> code = Wp50CharacterTemplate;
  code[Wp50CharacterOffset] = e->Wp50Character;
  code[Wp50CharacterSetOffset] = e->Wp50Set;
  std::memcpy(out, code.data(), code.size());
  return code.size();
}

std::size_t Wp42CharacterCode(char32_t c, unsigned char* out) {
  if (std::size_t n = SingleByteCode(c, out)) return n;
  const WpCharacter* e = Find(c);
  if (e == nullptr || e->Ibm == 0) return 0;
  const Code<3> code = Wp42IbmCharacter(e->Ibm);
  std::memcpy(out, code.data(), code.size());
  return code.size();
}

}  // namespace talvo::wp

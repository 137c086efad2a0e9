#include "wpout/wp50_characters.h"

#include <algorithm>

#include "wpout/wp_characters.h"

namespace talvo::wp {

char32_t UnicodeOfWp50Character(unsigned char set, unsigned char character) {
  const auto* end = kWp50Meanings.data() + kWp50Meanings.size();
  const auto key = static_cast<unsigned>(set << 8 | character);
  const auto* at =
      std::lower_bound(kWp50Meanings.data(), end, key, [](const Wp50Meaning& m, unsigned k) {
        return static_cast<unsigned>(m.Set << 8 | m.Character) < k;
      });
  if (at == end || at->Set != set || at->Character != character) return kReplacementCharacter;
  return at->Unicode;
}

}  // namespace talvo::wp

#include "wpout/wp50_characters.h"

#include "wpout/cp437_characters.h"
#include "wpout/wp_codes.h"

namespace talvo::wp {

char32_t UnicodeOfWp50Character(unsigned char set, unsigned char character) {
  // The two signs of the translation (set 4: typographic symbols).
  if (set == Wp50SectionSign[2] && character == Wp50SectionSign[1]) return U'\u00A7';
  if (set == Wp50ParagraphSign[2] && character == Wp50ParagraphSign[1]) return U'\u00B6';
  // The 8-bit characters of the structured file, by their 5.0 character.
  for (const Cp437Character& c : kCp437Characters) {
    if (!IsHardSpaceEntry(c) && c.Wp50Set == set && c.Wp50Character == character) {
      return c.Unicode;
    }
  }
  return kReplacementCharacter;
}

}  // namespace talvo::wp

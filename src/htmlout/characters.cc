#include "htmlout/characters.h"

#include "wpout/cp437_characters.h"
#include "wpout/wp_codes.h"

namespace talvo::html {

char32_t UnicodeOfWp50Character(unsigned char set, unsigned char character) {
  // The two signs of the translation (set 4: typographic symbols).
  if (set == wp::Wp50SectionSign[2] && character == wp::Wp50SectionSign[1]) return U'\u00A7';
  if (set == wp::Wp50ParagraphSign[2] && character == wp::Wp50ParagraphSign[1]) return U'\u00B6';
  // The 8-bit characters of the structured file, by their 5.0 character.
  for (const wp::Cp437Character& c : wp::kCp437Characters) {
    if (!wp::IsHardSpaceEntry(c) && c.Wp50Set == set && c.Wp50Character == character) {
      return c.Unicode;
    }
  }
  return kReplacementCharacter;
}

std::size_t EncodeUtf8(char32_t c, unsigned char* out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace talvo::html

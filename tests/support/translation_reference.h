// The in-line translation in its sequential form: one replacement or scanner
// after another over the whole line, in the order that defines the result.
// The program uses the one-pass form (convert/translation.h); the tests and
// the translation fuzz target check it against this one, byte for byte. It
// takes the settings and the translation state the program's form takes,
// in each code page of the structured file: in 850 and UTF-8 the line is
// read as characters first, each held whole until the last step.
#pragma once

#include "convert/line.h"
#include "convert/translation.h"

namespace talvo::testing {

// Translates line in place; true when a replacement or an insertion found
// the line's storage full (the one-pass form writes on without cutting).
bool ReferenceTranslateLine(TranslationState& state, const ConversionSettings& s, Context context,
                            LineText& line, bool startsWithFootnoteEnd);
void EightBitToIbmCharacters(const ConversionSettings& s, LineText& line, std::size_t from);
void TranslateDashes(LineText& line);
void TranslateScripts(TranslationState& state, LineText& line);
void BalanceUnderlines(TranslationState& state, const ConversionSettings& s, LineText& line);
void IbmToWp50Characters(LineText& line);

}  // namespace talvo::testing

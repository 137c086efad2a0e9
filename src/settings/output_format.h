// The formats a conversion writes, and the one table that names them: the
// values of the version setting that choose each, and the extensions of an
// output name that ask for it (the first is the one its outputs are given).
// A format other than WordPerfect 4.2 is made from the 5.0 code stream.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "textutil/counted_string.h"

namespace talvo {

enum class OutputFormat : std::uint8_t {
  Wp42,  // WordPerfect 4.2
  Wp50,  // WordPerfect 5.0
  Page,  // the web page
  Odt,   // OpenDocument text
  Docx,  // Office Open XML
};

struct FormatRow {
  OutputFormat Format;
  // Upper case; a value or extension of a row may be left empty.
  std::array<std::string_view, 3> Values;
  std::array<std::string_view, 2> Extensions;  // with the dot
};

// The WordPerfect versions are also chosen by number: 42 and 50. On the
// command line only a value's first two characters count, so DOCX reads DO.
inline constexpr FormatRow kFormatTable[] = {
    {OutputFormat::Wp42, {}, {}},
    {OutputFormat::Wp50, {}, {}},
    {OutputFormat::Page, {"HT", "HTM", "HTML"}, {".HTML", ".HTM"}},
    {OutputFormat::Odt, {"OD", "ODT"}, {".ODT"}},
    {OutputFormat::Docx, {"DX", "DO", "DOCX"}, {".DOCX"}},
};

// Whether the conversion writes the codes of 4.2 (else those of 5.0).
constexpr bool WritesWp42(OutputFormat f) {
  return f == OutputFormat::Wp42;
}

// The highest heading level accepted.
constexpr int MaxOutlineLevel(OutputFormat f) {
  return WritesWp42(f) ? 6 : 8;
}

// The format a value of the version setting names by letters, in either case.
std::optional<OutputFormat> FormatOfValue(Bytes value);
// The format an output name's extension asks for, in either case; a final
// dot with nothing after it names the same file.
std::optional<OutputFormat> FormatOfName(Bytes outputName);

}  // namespace talvo

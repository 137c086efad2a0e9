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
  Wp42,      // WordPerfect 4.2
  Wp50,      // WordPerfect 5.0
  Page,      // the web page
  Odt,       // OpenDocument text
  Docx,      // Office Open XML
  Opml,      // OPML 2.0, for outliners
  Markdown,  // Markdown, for notes apps, static sites and pandoc
  Text,      // plain text, for reading and searching
};

struct FormatRow {
  OutputFormat Format;
  std::string_view Name;  // as a message names it
  // Upper case; a value or extension of a row may be left empty.
  std::array<std::string_view, 3> Values;
  std::array<std::string_view, 3> Extensions;  // with the dot
};

// The WordPerfect versions are also chosen by number: 42 and 50. On the
// command line only a value's first two characters count, so DOCX reads DO.
inline constexpr FormatRow kFormatTable[] = {
    {OutputFormat::Wp42, "WordPerfect 4.2", {}, {".WP", ".WP4", ".W42"}},
    {OutputFormat::Wp50, "WordPerfect 5.0", {}, {".WP5", ".W50"}},
    {OutputFormat::Page, "a web page", {"HT", "HTM", "HTML"}, {".HTML", ".HTM"}},
    {OutputFormat::Odt, "OpenDocument text", {"OD", "ODT"}, {".ODT"}},
    {OutputFormat::Docx, "Office Open XML", {"DX", "DO", "DOCX"}, {".DOCX"}},
    {OutputFormat::Opml, "OPML", {"OP", "OPML"}, {".OPML"}},
    {OutputFormat::Markdown, "Markdown", {"MD"}, {".MD", ".MARKDOWN"}},
    {OutputFormat::Text, "plain text", {"TX", "TXT"}, {".TXT"}},
};

// Whether the conversion writes the codes of 4.2 (else those of 5.0).
constexpr bool WritesWp42(OutputFormat f) {
  return f == OutputFormat::Wp42;
}

// Whether the format is one of the two WordPerfect versions: one kind of
// file, so that an output name's extension only proposes one of them,
// where any other format's extension says what the file must hold.
constexpr bool IsWordPerfect(OutputFormat f) {
  return f == OutputFormat::Wp42 || f == OutputFormat::Wp50;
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
// The extension that a format's outputs are given (the table's first, with
// its dot, upper case).
std::string_view ExtensionOf(OutputFormat f);
// What a message calls the format, for example "WordPerfect 5.0".
std::string_view NameOf(OutputFormat f);

}  // namespace talvo

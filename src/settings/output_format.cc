#include "settings/output_format.h"

#include "textutil/ascii.h"

namespace talvo {

namespace {

bool EqualsUpper(Bytes text, std::string_view upper) {
  if (upper.empty() || text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (UpperAscii(text[i]) != static_cast<unsigned char>(upper[i])) return false;
  }
  return true;
}

const FormatRow& RowOf(OutputFormat f) {
  for (const FormatRow& row : kFormatTable) {
    if (row.Format == f) return row;
  }
  return kFormatTable[0];
}

}  // namespace

std::optional<OutputFormat> FormatOfValue(Bytes value) {
  for (const FormatRow& row : kFormatTable) {
    for (std::string_view v : row.Values) {
      if (EqualsUpper(value, v)) return row.Format;
    }
  }
  return std::nullopt;
}

std::optional<OutputFormat> FormatOfName(Bytes outputName) {
  if (!outputName.empty() && outputName.back() == '.')
    outputName = outputName.first(outputName.size() - 1);
  for (const FormatRow& row : kFormatTable) {
    for (std::string_view ext : row.Extensions) {
      if (ext.empty() || outputName.size() < ext.size()) continue;
      if (EqualsUpper(outputName.last(ext.size()), ext)) return row.Format;
    }
  }
  return std::nullopt;
}

std::string_view ExtensionOf(OutputFormat f) {
  return RowOf(f).Extensions[0];
}

std::string_view NameOf(OutputFormat f) {
  return RowOf(f).Name;
}

}  // namespace talvo

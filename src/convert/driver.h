// The conversion driver: a structured file from its first line to its last.
#pragma once

#include <cstdint>

#include "convert/commands.h"
#include "convert/line.h"
#include "convert/reader.h"
#include "convert/translation.h"
#include "settings/conversion_settings.h"
#include "textutil/stop.h"
#include "wpout/document.h"

namespace talvo {

// The record of one conversion: its document (the two files, the output
// buffer, the footnote codes), the line being converted and its flags, and
// the records of the reader, the translation and the commands. The settings
// it is made with are those the conversion runs under.
struct DriverState {
  explicit DriverState(ConversionSettings& settings) : Reader(Doc, settings) {}
  DriverState(const DriverState&) = delete;
  DriverState& operator=(const DriverState&) = delete;

  Document Doc;
  LineView CurrentLine;
  bool EndsParagraph = false;
  bool IsHeading = false;
  bool IsCommand = false;
  bool AtParagraphStart = true;
  std::int16_t HeadingLevel = 0;
  bool IndentOpen = false;
  // The line spacing last put into the output, per context.
  std::int16_t CurrentSpacing[2] = {1, 1};
  // What the driver's helpers keep from line to line: the open underlines
  // and scripts with the translation's table, and the @ commands' indent.
  TranslationState Translation;
  CommandState Commands;
  // The reader of the structured file, with its line in reserve.
  ReaderState Reader;
};

// Converts the structured file, on driver's document once CreateOutputDocument
// has opened it, with the settings settled, up to the end of the input; the
// caller then finishes the document. driver is a fresh record, one per
// conversion, made with these settings.
// A fault is reported and handed back as a stop.
Stop ConvertStructuredFile(DriverState& driver, ConversionSettings& settings);

}  // namespace talvo

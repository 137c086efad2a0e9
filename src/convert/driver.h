// The conversion driver: a structured file from its first line to its last.
#pragma once

#include <cstdint>

#include "convert/commands.h"
#include "convert/line.h"
#include "convert/reader.h"
#include "convert/translation.h"
#include "platform/text_file.h"
#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "textutil/stop.h"
#include "wpout/document.h"

namespace talvo {

// The record of one conversion: the structured file, its document (the
// output, the output buffer, the footnote codes), the line being converted
// and its flags, and the records of the reader, the translation and the
// commands. The settings it is made with are those the conversion runs
// under.
struct DriverState {
  explicit DriverState(ConversionSettings& settings) : Reader(Input, settings) {}
  DriverState(const DriverState&) = delete;
  DriverState& operator=(const DriverState&) = delete;

  platform::TextFile Input;
  Document Doc;
  ReadLine Line;
  // What the structured file's first line decides, with the settings: the
  // outline begins with a title, or its levels are kept as read (a level-0
  // heading where a title was denied).
  bool TitleFirst = false;
  bool KeepLevelNumbers = false;
  bool AtParagraphStart = true;
  std::int16_t HeadingLevel = 0;
  bool IndentOpen = false;
  // The line spacing last put into the output, per context.
  PerContext<std::int16_t> CurrentSpacing = {{1, 1}};
  // What the driver's helpers keep from line to line: the open underlines
  // and scripts with the translation's table, and the @ commands' indent.
  TranslationState Translation;
  CommandState Commands;
  // The reader of the structured file, with its line in reserve.
  ReaderState Reader;
};

// Opens the structured file (or the standard input) and creates the output
// document; when the document cannot be created, the input is closed again
// and the stop of CreateOutputDocument handed back.
Stop BeginConversion(DriverState& driver, const RunState& run);
// Converts the structured file, once BeginConversion has opened the files,
// with the settings settled, up to the end of the input; the caller then
// ends the conversion. driver is a fresh record, one per conversion, made
// with these settings. A fault is reported and handed back as a stop.
Stop ConvertStructuredFile(DriverState& driver, ConversionSettings& settings);
// Finishes the document, closes the input and puts the document in the
// output's place.
void EndConversion(DriverState& driver, const ConversionSettings& settings);
// After a run-time error: closes the files as far as they were opened, as
// AbandonDocument does.
void AbandonConversion(DriverState& driver);

}  // namespace talvo

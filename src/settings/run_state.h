// The run-wide record: the run mode and the two file names (in DOS form
// and as typed), where they came from, and whether file set-up has accepted
// them. The shell fills it in and hands it down.
#pragma once

#include <cstdint>

#include "textutil/counted_string.h"

namespace talvo {

// File names and directories of file set-up hold up to 255 characters: host
// directories are deeper than DOS's, and a name cut short would denote
// another file.
using FileName = CountedString<255>;

// What a run does, numbered as the menu and the command line number it.
enum class RunMode : std::int16_t {
  None = 0,
  Convert = 1,           // a structured file into a document
  ChangeUnderlines = 2,  // a .PCO file's underline codes into ~ and ^
};

struct RunState {
  RunMode Mode = RunMode::None;
  FileName InputFileName;  // expanded upper-case full paths after set-up
  FileName OutputFileName;
  // The names as typed, which the files are opened by: the host matches the
  // user's spelling first, and a new file takes it. Set by file set-up.
  FileName InputHostName;
  FileName OutputHostName;
  bool NamesFromCommandLine = false;
  bool FilesReady = false;
  // The name - : the standard input is the input, the standard output the
  // output (and the console is on the standard error).
  bool InputIsStandard = false;
  bool OutputIsStandard = false;
  // The parameter where the conversion options begin: after the two names,
  // or after the output folder of a run over many files.
  int FirstOptionIndex = 4;
  // False when no question can be answered: the console input carries the
  // document, or many files are converted in one run.
  bool ConsoleAnswers = true;
};

}  // namespace talvo

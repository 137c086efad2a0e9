// The main sequence of the program: console start, end handler, banner,
// window, run mode and file names, dispatch, and the normal end.
#pragma once

#include "convert/driver.h"
#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "shell/usage.h"

namespace talvo {

// Runs the program on the installed platform; ends through Platform::Exit.
[[noreturn]] void RunProgram();
void ShowBanner();
// Run mode 1 on the files set up: the document begun, the settings settled
// (settings holds the answers given so far: none, in a run of the program),
// the structured file converted, FinishConversion; or the end of a stop.
[[noreturn]] void RunConversionMode(const RunState& run, ConversionSettings& settings);
// One conversion on run's files as set up, its settings settled first when
// settle says so (else they are settled already): the document in the
// output's place and no stop; or the stop that ended it, its message not yet
// written, with nothing of the document left behind.
Stop ConvertFile(const RunState& run, ConversionSettings& settings, bool settle);
// Loads the library that format is written with, where the program does not
// carry it; when it cannot be loaded, writes which and why and hands back
// the stop.
Stop LoadOutputLibrary(OutputFormat format);
// The document finished and in the output's place, "DONE" and, for 4.2,
// the warning; exit code 0.
[[noreturn]] void FinishConversion(DriverState& conversion, const ConversionSettings& settings);
void ShowWp42Warning();
// Installed as the platform's end hook: after a run-time error it reports the
// error and closes the files of the conversion in progress; after an orderly
// end it does nothing.
void ExitHandler(int exitCode, bool runTimeError);
// While one lives, conversion is the one whose files the end hook closes
// after a run-time error.
class ConversionInProgress {
 public:
  explicit ConversionInProgress(DriverState& conversion);
  ~ConversionInProgress();
  ConversionInProgress(const ConversionInProgress&) = delete;
  ConversionInProgress& operator=(const ConversionInProgress&) = delete;
};

}  // namespace talvo

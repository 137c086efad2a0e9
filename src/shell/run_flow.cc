#include "shell/run_flow.h"

#include "convert/driver.h"
#include "convert/format_output.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "settings/output_format.h"
#include "settings/run_state.h"
#include "shell/dialogs.h"
#include "shell/file_reasons.h"
#include "shell/file_setup.h"
#include "shell/many_files.h"
#include "shell/stops.h"
#include "shell/usage.h"
#include "textutil/integer.h"
#include "underline/underline_changer.h"

namespace talvo {

namespace {

// The one record the end hook must reach: it runs from a run-time error deep
// in the conversion, with nothing handed to it.
DriverState* gConversionInProgress = nullptr;

}  // namespace

ConversionInProgress::ConversionInProgress(DriverState& conversion) {
  gConversionInProgress = &conversion;
}

ConversionInProgress::~ConversionInProgress() {
  gConversionInProgress = nullptr;
}

void RunProgram() {
  platform::Platform& p = platform::Get();
  p.SetEndHook(&ExitHandler);
  // Asked for the usage text or the version: that alone, as console tools
  // answer, before the screen is touched.
  if (p.ParamCount() >= 1 && AnswerInformationRequest(p.Param(1))) p.Exit(0);
  // The standard output carries the document: the dialogue goes elsewhere.
  if (OutputIsStandardOutput()) p.ConsoleToStandardError();
  p.ClearScreen();
  p.LowIntensity();
  ShowBanner();
  p.SetWindow(1, 10, 80, 25);

  RunState run;
  if (p.ParamCount() >= 1) {
    ReadCommandLineFiles(run);
    if (int folder = OutputFolderParam(); folder != 0) RunManyFiles(run, folder);
  } else {
    ShowMenu(run);
  }
  // From the command line SetUpFiles succeeds or stops, so only the menu
  // comes round this loop.
  SetupState setup;
  SetUpFiles(run, setup);
  while (!run.FilesReady) {
    AskFileNames(run);
    SetUpFiles(run, setup);
  }

  if (run.Mode == RunMode::Convert) {
    ConversionSettings settings;
    RunConversionMode(run, settings);
  }
  if (run.Mode == RunMode::ChangeUnderlines) {
    UnderlineChanger changer;
    if (Stop stop = changer.Run(run)) {
      WriteStopMessage(stop, run);
      EndAfterStop(stop);
    }
  }
  ConBellLine("Done.");
  p.Exit(0);
}

void RunConversionMode(const RunState& run, ConversionSettings& settings) {
  if (Stop stop = ConvertFile(run, settings, true)) {
    WriteStopMessage(stop, run);
    EndAfterStop(stop);
  }
  ConBellLine("DONE");
  if (WritesWp42(settings.Format)) ShowWp42Warning();
  platform::Get().Exit(0);
}

Stop ConvertFile(const RunState& run, ConversionSettings& settings, bool settle) {
  DriverState conversion(settings);
  ConversionInProgress inProgress(conversion);
  // The document is begun before the settings are asked for, so that a
  // disk that cannot take it is known first.
  if (Stop stop = BeginConversion(conversion, run)) return stop;
  Stop stop = settle ? SettleConversionSettings(settings, run) : Stop::None();
  // The format is known now, and nothing of the document is written yet.
  if (!stop) stop = LoadOutputLibrary(settings.Format);
  if (!stop) stop = ConvertStructuredFile(conversion, settings);
  if (stop) {
    // Nothing of it stays: the run may go on with other files.
    conversion.Doc.DropSink();
    platform::FileHandle out = conversion.Doc.Output;
    conversion.Doc.Output = platform::kNoFile;
    conversion.Input.Close();
    platform::Get().DiscardTempFile(out);
    return stop;
  }
  EndConversion(conversion, settings);
  return Stop::None();
}

Stop LoadOutputLibrary(OutputFormat format) {
  const char* library = nullptr;
  std::string reason;
  if (LoadFormatLibrary(format, library, reason)) return Stop::None();
  ConBell();
  ConWrite("Cannot load ");
  ConWrite(std::string_view(library));
  ConWrite(", which writes ");
  ConWrite(NameOf(format));
  ConWriteLine(".");
  // The loader's words name the file it found or looked for.
  ConWriteShown(AsBytes(reason));
  ConEndLine();
  return Stop::Fatal();
}

void FinishConversion(DriverState& conversion, const ConversionSettings& settings) {
  EndConversion(conversion, settings);
  ConBellLine("DONE");
  if (WritesWp42(settings.Format)) ShowWp42Warning();
  platform::Get().Exit(0);
}

void ShowWp42Warning() {
  platform::Get().Blink(true);
  ConWriteLine("WARNING!");
  platform::Get().Blink(false);
  ConEndLine();
  ConWriteLine("  You MUST do an EXTENDED search for something not in");
  ConWriteLine("  the file (e.g., qqqq) or do a spelling check (word ");
  ConWriteLine("  count option) the first time you load the translated");
  ConWriteLine("  document into WordPerfect Version 4.2.");
  ConEndLine();
  ConEndLine();
}

void ShowBanner() {
  ConWrite("TALVO -  Version ");
  ConWrite(VersionText);
  ConWrite(" compiled ");
  ConWriteLine(CompiledDateText);
  ConWriteLine("  Converts structured files to Word Perfect");
  ConEndLine();
  ConWriteLine("Ctrl-Break in response to a prompt exits");
  ConEndLine();
}

void ExitHandler(int exitCode, bool runTimeError) {
  if (!runTimeError) return;
  ConEndLine();
  ConBellLine("Unrecognized error. Aborting.");
  ConWrite("Error code is ");
  ConWriteLine(DecimalText(exitCode).view());
  if (exitCode == platform::dos::kShortWrite) ConWriteLine("The disk is full.");

  if (gConversionInProgress != nullptr) AbandonConversion(*gConversionInProgress);
}

}  // namespace talvo

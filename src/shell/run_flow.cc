#include "shell/run_flow.h"

#include "convert/driver.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "shell/dialogs.h"
#include "shell/file_setup.h"
#include "shell/stops.h"
#include "shell/usage.h"
#include "textutil/integer.h"
#include "underline/underline_changer.h"
#include "wpout/document.h"

namespace talvo {

void RunProgram() {
  platform::Platform& p = platform::Get();
  p.SetEndHook(&ExitHandler);
  // Asked for the usage text or the version: that alone, as console tools
  // answer, before the screen is touched.
  if (p.ParamCount() >= 1 && AnswerInformationRequest(p.Param(1))) p.Exit(0);
  p.ClearScreen();
  p.LowIntensity();
  ShowBanner();
  p.SetWindow(1, 10, 80, 25);

  if (p.ParamCount() >= 1) {
    ReadCommandLineFiles();
  } else {
    ShowMenu();
  }
  // From the command line SetUpFiles succeeds or stops, so only the menu
  // comes round this loop.
  SetUpFiles(gRun.FilesReady);
  while (!gRun.FilesReady) {
    AskFileNames();
    SetUpFiles(gRun.FilesReady);
  }

  if (gRun.RunMode == 1) RunConversionMode();
  if (gRun.RunMode == 2) {
    UnderlineChanger changer;
    EndOnStop(changer.Run(gRun));
  }
  ConBellLine("Done.");
  p.Exit(0);
}

void RunConversionMode() {
  // The document is begun before the settings are asked for, so that a
  // disk that cannot take it is known first.
  EndOnStop(CreateOutputDocument(gRun));
  EndOnStop(SettleConversionSettings(gSettings, gRun));
  DriverState conversion;
  EndOnStop(ConvertStructuredFile(conversion, gSettings));
  FinishConversion();
}

void FinishConversion() {
  FinishDocument();
  ConBellLine("DONE");
  if (!gSettings.WritingWp50) ShowWp42Warning();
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

  AbandonDocument();
}

}  // namespace talvo

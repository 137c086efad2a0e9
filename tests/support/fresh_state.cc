#include "fresh_state.h"

#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "shell/file_setup.h"
#include "wpout/document.h"
#include "wpout/footnote_codes.h"
#include "wpout/output_buffer.h"

namespace talvo::testing {

void ResetAllState() {
  gRun = RunState{};
  gSetup = SetupState{};
  gSettings = ConversionSettings{};
  gOutput = OutputBufferState{};
  gFootnoteCodes = FootnoteCodeState{};
  gDocument.Input = platform::TextFile{};
  gDocument.Output = platform::kNoFile;
  gDocument.HeadingParagraphOpen = false;
  gDocument.Sink = nullptr;
}

}  // namespace talvo::testing

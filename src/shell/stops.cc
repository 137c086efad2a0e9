#include "shell/stops.h"

#include "platform/console.h"

namespace talvo {

void FatalStop() {
  ConWrite("\a\a\a");
  ConEndLine();
  platform::Get().Pause(kFatalStopPauseMs);
  platform::Get().Exit(3);
}

void EndOnStop(const Stop& stop) {
  if (!stop) return;
  if (stop.Message != nullptr) ConBellLine(stop.Message);
  EndAfterStop(stop);
}

void EndAfterStop(const Stop& stop) {
  switch (stop.Kind) {
    case StopKind::kFatal:
      FatalStop();
    case StopKind::kPaused:
      platform::Get().Pause(kFatalStopPauseMs);
      platform::Get().Exit(stop.ExitCode);
    case StopKind::kNone:
    case StopKind::kAtOnce:
      break;
  }
  platform::Get().Exit(stop.ExitCode);
}

}  // namespace talvo

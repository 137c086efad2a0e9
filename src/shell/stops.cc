#include "shell/stops.h"

#include "platform/console.h"

namespace talvo {

void FatalStop() {
  ConWrite("\a\a\a");
  ConEndLine();
  platform::Get().Pause(kFatalStopPauseMs);
  platform::Get().Exit(3);
}

}  // namespace talvo

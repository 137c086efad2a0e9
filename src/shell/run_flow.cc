// Stub: replaced by the real module.
#include "shell/run_flow.h"
#include "platform/platform.h"

namespace talvo {

void RunProgram() { platform::Get().Exit(0); }
void ShowBanner() {}
void ExitHandler(int, bool) {}

}  // namespace talvo

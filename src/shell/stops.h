// The end of a run that a stop asks for: the message the stop carries, the
// bells, the pause and the exit code. Only the shell ends the program.
#pragma once

#include "textutil/stop.h"

namespace talvo {

inline constexpr int kFatalStopPauseMs = 5000;

// Three bells, a line end, a pause, exit code 3; closes no file and writes
// out nothing.
[[noreturn]] void FatalStop();
// Returns when there is no stop; otherwise writes its message after a bell
// and ends the program as its kind says.
void EndOnStop(const Stop& stop);
// Ends the program as the stop's kind says, its message written already.
[[noreturn]] void EndAfterStop(const Stop& stop);

}  // namespace talvo

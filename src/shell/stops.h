// The orderly stop after a message that the finding routine has written:
// three bells, a line end, a pause, exit code 3. Every subsystem calls it.
#pragma once

namespace talvo {

inline constexpr int kFatalStopPauseMs = 5000;

// Closes no file and writes out nothing.
[[noreturn]] void FatalStop();

}  // namespace talvo

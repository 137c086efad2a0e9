// Runs a piece of the system in-process on a fake platform, the way the
// program would: the fake installed, and an end hook
// where the test asks for one. Returns the exit code when the piece
// ends the program, or -1 when it returns.
#pragma once

#include <functional>

#include "fake_platform.h"
#include "textutil/stop.h"

namespace talvo::testing {

// Installs fake with the given end hook (the shell's
// tests pass the program's ExitHandler).
void StartFresh(FakePlatform& fake, platform::EndHook hook = nullptr);
// Runs fn; the exit code if it ended the program, else -1.
int RunUntilEnd(const std::function<void()>& fn);
// Runs fn and ends the program as the shell does on the stop it hands back;
// the exit code if it ended, else -1.
int RunUntilStop(const std::function<Stop()>& fn);

}  // namespace talvo::testing

#include "in_process.h"

#include "shell/stops.h"

namespace talvo::testing {

void StartFresh(FakePlatform& fake, platform::EndHook hook) {
  platform::Install(&fake);
  fake.SetEndHook(hook);
}

int RunUntilEnd(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

int RunUntilStop(const std::function<Stop()>& fn) {
  return RunUntilEnd([&] { EndOnStop(fn()); });
}

}  // namespace talvo::testing

#include "in_process.h"

#include "fresh_state.h"

namespace talvo::testing {

void StartFresh(FakePlatform& fake, platform::EndHook hook) {
  ResetAllState();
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

}  // namespace talvo::testing

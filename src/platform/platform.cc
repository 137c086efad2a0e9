#include "platform/platform.h"

namespace talvo::platform {

namespace {
Platform* installed = nullptr;
}

Platform& Get() {
  return *installed;
}

void Install(Platform* platform) {
  installed = platform;
}

}  // namespace talvo::platform

// Stub: replaced by the real module.
#include "platform/host_platform.h"

#include <cstdlib>

namespace talvo::platform {

Platform& HostPlatform(int, char**) { std::abort(); }

}  // namespace talvo::platform

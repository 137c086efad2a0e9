// The host platform: POSIX files and processes, an ANSI/VT100 terminal when
// standard output is one, plain bytes on a pipe, DOS names mapped onto host
// paths.
#pragma once

#include "platform/platform.h"

namespace talvo::platform {

// The host platform for this process, built from main's arguments.
Platform& HostPlatform(int argc, char** argv);

}  // namespace talvo::platform

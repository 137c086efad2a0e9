// Shared libraries loaded while the program runs, through the host's
// dynamic loader: every symbol of a library is bound as it loads, so that a
// library that lacks one is refused at once, never in the middle of a
// document. For host_*.cc, and for the fake platform of the tests, which
// loads the same libraries.
#pragma once

#include <string>

#include "platform/platform.h"

namespace talvo::platform {

Library HostOpenLibrary(const char* fileName, std::string& reason);
LibraryFunction HostFindFunction(Library library, const char* name, std::string& reason);

}  // namespace talvo::platform

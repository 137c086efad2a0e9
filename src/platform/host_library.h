// Shared libraries loaded while the program runs, through the host's
// dynamic loader, bound as the loader binds the libraries a program links.
// For host_*.cc, and for the fake platform of the tests, which loads the
// same libraries.
#pragma once

#include <string>

#include "platform/platform.h"

namespace talvo::platform {

Library HostOpenLibrary(const char* fileName, std::string& reason);
LibraryFunction HostFindFunction(Library library, const char* name, std::string& reason);

}  // namespace talvo::platform

#include "platform/host_library.h"

#include <dlfcn.h>

namespace talvo::platform {

namespace {

// The loader's own words for the last failure.
std::string LoaderReason() {
  const char* text = dlerror();
  return text != nullptr ? std::string(text) : std::string("The loader gave no reason.");
}

}  // namespace

Library HostOpenLibrary(const char* fileName, std::string& reason) {
  // Its symbols stay its own: nothing of the program binds to them. Bound
  // lazily, as a library the program linked would be: each library that
  // asks for its symbols bound at load has them so either way, and binding
  // every call of the C++ runtime's at once costs more than loading it.
  Library library = dlopen(fileName, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) reason = LoaderReason();
  return library;
}

LibraryFunction HostFindFunction(Library library, const char* name, std::string& reason) {
  dlerror();
  void* found = dlsym(library, name);
  if (found == nullptr) {
    reason = LoaderReason();
    return nullptr;
  }
  // POSIX guarantees that a function's address survives the trip.
  return reinterpret_cast<LibraryFunction>(found);
}

}  // namespace talvo::platform

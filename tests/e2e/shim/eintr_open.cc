// Preloaded into a program under test: every open() fails once with EINTR
// before it is let through, as when a signal comes at the wrong moment. A
// program that does not take the call again sees a failed open.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>

#include <cerrno>

namespace {

thread_local bool gInterruptNext = true;

// True when this call is the one to interrupt; the next one goes through.
bool Interrupt() {
  gInterruptNext = !gInterruptNext;
  if (gInterruptNext) return false;
  errno = EINTR;
  return true;
}

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
             ? static_cast<mode_t>(va_arg(args, unsigned))
             : 0;
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using Open2Fn = int (*)(const char*, int);

// The call interrupted, or handed on to the next library's function.
int PassOn(const char* name, const char* path, int flags, mode_t mode) {
  if (Interrupt()) return -1;
  return Next<OpenFn>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  return PassOn("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  return PassOn("open64", path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  if (Interrupt()) return -1;
  return Next<OpenAtFn>("openat")(dir, path, flags, mode);
}

int __open_2(const char* path, int flags) {
  if (Interrupt()) return -1;
  return Next<Open2Fn>("__open_2")(path, flags);
}

int __open64_2(const char* path, int flags) {
  if (Interrupt()) return -1;
  return Next<Open2Fn>("__open64_2")(path, flags);
}

}  // extern "C"

// Preloaded into a program under test, it makes the host's calls fail as a
// disk, a signal or a permission would.
//   TALVO_SHIM_FAIL=call:n:errno   the n-th call of that name fails once
//                                  with that errno (a number)
//   TALVO_SHIM_INTERRUPT=call      every call of that name fails once with
//                                  EINTR before it is let through
//   TALVO_SHIM_COUNT=path          at the exit, each name with its count of
//                                  calls, one a line, is written to path
//   TALVO_SHIM_RAISE_AFTER_RENAME=signal
//                                  the signal (a number) is raised just
//                                  after a rename that succeeded
// The names: open (the whole family), read, write, close, stat, lstat,
// fstat, lseek, access, rename, mkostemp, mkstemp, unlink, fsync, fchmod,
// fchown, readlink, statvfs, getcwd, fcntl, opendir, poll, pselect,
// nanosleep.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

enum Call {
  kOpen,
  kRead,
  kWrite,
  kClose,
  kStat,
  kLstat,
  kFstat,
  kLseek,
  kAccess,
  kRename,
  kMkostemp,
  kMkstemp,
  kUnlink,
  kFsync,
  kFchmod,
  kFchown,
  kReadlink,
  kStatvfs,
  kGetcwd,
  kFcntl,
  kOpendir,
  kPoll,
  kPselect,
  kNanosleep,
  kCalls
};
const char* const kNames[kCalls] = {
    "open",     "read",    "write",    "close",   "stat",    "lstat", "fstat",   "lseek",
    "access",   "rename",  "mkostemp", "mkstemp", "unlink",  "fsync", "fchmod",  "fchown",
    "readlink", "statvfs", "getcwd",   "fcntl",   "opendir", "poll",  "pselect", "nanosleep",
};

struct Plan {
  bool read = false;
  int failCall = -1;
  long failAt = 0;
  int failErrno = 0;
  int interruptCall = -1;
  bool interruptNext = true;
  const char* countPath = nullptr;
  int raiseAfterRename = 0;
  long counts[kCalls] = {};
};
Plan gPlan;

int CallNamed(const char* name, size_t length) {
  for (int i = 0; i < kCalls; ++i) {
    if (strlen(kNames[i]) == length && strncmp(kNames[i], name, length) == 0) return i;
  }
  return -1;
}

void ReadPlan() {
  if (gPlan.read) return;
  gPlan.read = true;
  if (const char* fail = getenv("TALVO_SHIM_FAIL")) {
    const char* colon = strchr(fail, ':');
    if (colon != nullptr) {
      gPlan.failCall = CallNamed(fail, static_cast<size_t>(colon - fail));
      char* end = nullptr;
      gPlan.failAt = strtol(colon + 1, &end, 10);
      if (end != nullptr && *end == ':')
        gPlan.failErrno = static_cast<int>(strtol(end + 1, nullptr, 10));
    }
  }
  if (const char* name = getenv("TALVO_SHIM_INTERRUPT")) {
    gPlan.interruptCall = CallNamed(name, strlen(name));
  }
  gPlan.countPath = getenv("TALVO_SHIM_COUNT");
  if (const char* sig = getenv("TALVO_SHIM_RAISE_AFTER_RENAME")) {
    gPlan.raiseAfterRename = static_cast<int>(strtol(sig, nullptr, 10));
  }
}

// Counts the call; true when it is the one to fail, with errno set.
bool Fails(Call call) {
  ReadPlan();
  long n = ++gPlan.counts[call];
  if (call == gPlan.failCall && n == gPlan.failAt) {
    errno = gPlan.failErrno;
    return true;
  }
  if (call == gPlan.interruptCall) {
    gPlan.interruptNext = !gPlan.interruptNext;
    if (!gPlan.interruptNext) {
      errno = EINTR;
      return true;
    }
  }
  return false;
}

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void WriteCounts() {
  if (gPlan.countPath == nullptr) return;
  using OpenFn = int (*)(const char*, int, ...);
  using WriteFn = ssize_t (*)(int, const void*, size_t);
  int fd = Next<OpenFn>("open")(gPlan.countPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (int i = 0; i < kCalls; ++i) {
    char line[64];
    int n = snprintf(line, sizeof line, "%s %ld\n", kNames[i], gPlan.counts[i]);
    if (n > 0) Next<WriteFn>("write")(fd, line, static_cast<size_t>(n));
  }
  Next<int (*)(int)>("close")(fd);
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
             ? static_cast<mode_t>(va_arg(args, unsigned))
             : 0;
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using Open2Fn = int (*)(const char*, int);

}  // namespace

#define TALVO_PASS_ON(call, type, name, ...) \
  if (Fails(call)) return -1;                \
  return Next<type>(name)(__VA_ARGS__)

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  TALVO_PASS_ON(kOpen, OpenFn, "open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  TALVO_PASS_ON(kOpen, OpenFn, "open64", path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeOf(flags, args);
  va_end(args);
  TALVO_PASS_ON(kOpen, OpenAtFn, "openat", dir, path, flags, mode);
}

int __open_2(const char* path, int flags) {
  TALVO_PASS_ON(kOpen, Open2Fn, "__open_2", path, flags);
}

int __open64_2(const char* path, int flags) {
  TALVO_PASS_ON(kOpen, Open2Fn, "__open64_2", path, flags);
}

ssize_t read(int fd, void* buf, size_t n) {
  TALVO_PASS_ON(kRead, ssize_t(*)(int, void*, size_t), "read", fd, buf, n);
}

ssize_t write(int fd, const void* buf, size_t n) {
  TALVO_PASS_ON(kWrite, ssize_t(*)(int, const void*, size_t), "write", fd, buf, n);
}

int close(int fd) {
  TALVO_PASS_ON(kClose, int (*)(int), "close", fd);
}

int stat(const char* path, struct stat* st) {
  TALVO_PASS_ON(kStat, int (*)(const char*, struct stat*), "stat", path, st);
}

int lstat(const char* path, struct stat* st) {
  TALVO_PASS_ON(kLstat, int (*)(const char*, struct stat*), "lstat", path, st);
}

int fstat(int fd, struct stat* st) {
  TALVO_PASS_ON(kFstat, int (*)(int, struct stat*), "fstat", fd, st);
}

off_t lseek(int fd, off_t offset, int whence) {
  TALVO_PASS_ON(kLseek, off_t(*)(int, off_t, int), "lseek", fd, offset, whence);
}

int access(const char* path, int mode) {
  TALVO_PASS_ON(kAccess, int (*)(const char*, int), "access", path, mode);
}

int rename(const char* from, const char* to) {
  if (Fails(kRename)) return -1;
  int done = Next<int (*)(const char*, const char*)>("rename")(from, to);
  if (done == 0 && gPlan.raiseAfterRename != 0) raise(gPlan.raiseAfterRename);
  return done;
}

int mkostemp(char* pattern, int flags) {
  TALVO_PASS_ON(kMkostemp, int (*)(char*, int), "mkostemp", pattern, flags);
}

int mkstemp(char* pattern) {
  TALVO_PASS_ON(kMkstemp, int (*)(char*), "mkstemp", pattern);
}

int unlink(const char* path) {
  TALVO_PASS_ON(kUnlink, int (*)(const char*), "unlink", path);
}

int fsync(int fd) {
  TALVO_PASS_ON(kFsync, int (*)(int), "fsync", fd);
}

int fchmod(int fd, mode_t mode) {
  TALVO_PASS_ON(kFchmod, int (*)(int, mode_t), "fchmod", fd, mode);
}

int fchown(int fd, uid_t uid, gid_t gid) {
  TALVO_PASS_ON(kFchown, int (*)(int, uid_t, gid_t), "fchown", fd, uid, gid);
}

ssize_t readlink(const char* path, char* buf, size_t n) {
  TALVO_PASS_ON(kReadlink, ssize_t(*)(const char*, char*, size_t), "readlink", path, buf, n);
}

int statvfs(const char* path, struct statvfs* vfs) {
  TALVO_PASS_ON(kStatvfs, int (*)(const char*, struct statvfs*), "statvfs", path, vfs);
}

char* getcwd(char* buf, size_t n) {
  if (Fails(kGetcwd)) return nullptr;
  return Next<char* (*)(char*, size_t)>("getcwd")(buf, n);
}

int fcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  TALVO_PASS_ON(kFcntl, int (*)(int, int, ...), "fcntl", fd, cmd, arg);
}

DIR* opendir(const char* path) {
  if (Fails(kOpendir)) return nullptr;
  return Next<DIR* (*)(const char*)>("opendir")(path);
}

int poll(pollfd* fds, nfds_t n, int timeout) {
  TALVO_PASS_ON(kPoll, int (*)(pollfd*, nfds_t, int), "poll", fds, n, timeout);
}

int pselect(int n, fd_set* r, fd_set* w, fd_set* e, const timespec* t, const sigset_t* mask) {
  TALVO_PASS_ON(kPselect, int (*)(int, fd_set*, fd_set*, fd_set*, const timespec*, const sigset_t*),
                "pselect", n, r, w, e, t, mask);
}

int nanosleep(const timespec* want, timespec* left) {
  TALVO_PASS_ON(kNanosleep, int (*)(const timespec*, timespec*), "nanosleep", want, left);
}

}  // extern "C"

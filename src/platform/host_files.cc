#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/dos_names.h"
#include "platform/host_calls.h"
#include "platform/host_signals.h"

namespace talvo::platform {

namespace {

int OpenErrorNumber(int err) {
  switch (err) {
    case ENOENT:
      return dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return dos::kAccessDenied;
    case ENOMEM:
      return dos::kNotEnoughMemory;
    case ENXIO:  // a FIFO that no one reads, a device that is not there
      return dos::kNotReady;
    default:
      return dos::kGeneralFailure;
  }
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

int StatRetrying(const std::string& path, struct stat& st) {
  return Retrying([&] { return stat(path.c_str(), &st); });
}

bool ParentIsDirectory(const std::string& path) {
  struct stat st {};
  return StatRetrying(ParentOf(path), st) == 0 && S_ISDIR(st.st_mode);
}

bool IsCurrentDrive(int drive) {
  return drive == 0 || drive == 3;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  return Retrying([&] { return open(path, flags, mode); });
}

// As many links as the host follows in one name before it gives up.
constexpr int kMostLinks = 40;

// Sets target to the path that a chain of symbolic links ends at (the last
// link's target, whether it exists or not), or to the path itself when it
// is no link. A chain that loops or is longer than the host follows is
// kLinkLoop; a link that cannot be read, a DOS error.
int FollowLinks(std::string path, std::string& target) {
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat st {};
    if (Retrying([&] { return lstat(path.c_str(), &st); }) != 0) {
      // Nothing there (yet): the chain ends here. Anything else is a link
      // that cannot be followed.
      if (errno != ENOENT && errno != ENOTDIR) return OpenErrorNumber(errno);
      target = path;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      return 0;
    }
    char buf[PATH_MAX];
    ssize_t n = Retrying([&] { return readlink(path.c_str(), buf, sizeof buf); });
    if (n < 0) return OpenErrorNumber(errno);
    if (n == 0 || static_cast<std::size_t>(n) >= sizeof buf) return dos::kPathNotFound;
    std::string link(buf, static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : ParentOf(path) + "/" + link;
  }
  return dos::kLinkLoop;
}

int WriteErrorNumber(int err) {
  if (err == ENOSPC || err == EFBIG || err == EDQUOT) return dos::kShortWrite;
  return err == EACCES || err == EPERM ? dos::kAccessDenied : dos::kWriteFault;
}

// Temporary files not yet committed, and scratch files not yet unlinked,
// where a termination handler can reach them without allocating.
struct PendingTemp {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
};
PendingTemp gPendingTemps[4];

// Under a name that no file of the user's has: hidden, with the process's
// number, made exclusively.
std::string HiddenNamePattern(const std::string& folder) {
  return folder + "/.talvo-" + std::to_string(getpid()) + "-XXXXXX";
}

int NoteTemp(const std::string& path) {
  for (std::size_t i = 0; i < std::size(gPendingTemps); ++i) {
    PendingTemp& t = gPendingTemps[i];
    if (t.used) continue;
    std::memcpy(t.path, path.c_str(), path.size() + 1);
    t.used = 1;
    return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void RemoveTempFilesAtSignal() {
  for (PendingTemp& t : gPendingTemps) {
    if (t.used) Retrying([&] { return unlink(t.path); });
  }
}

HostFiles::HostFiles(std::string workingDir) : cwd_(std::move(workingDir)), scratchFolder_(cwd_) {
  mode_t mask = umask(0);
  umask(mask);
  newFileMode_ = 0666 & ~static_cast<unsigned>(mask);
}

// The checks of a file's set-up and its creation ask for one name several
// times in a row; a new name costs a look through its folder for a case
// variant each time, which in a folder of many files adds up.
int HostFiles::HostPath(Bytes dosName, std::string& path) const {
  for (const Resolved& r : resolved_) {
    if (r.valid && std::ranges::equal(dosName, r.dosName)) {
      path = r.path;
      return 0;
    }
  }
  int err = HostPathOfDosName(dosName, cwd_, path);
  if (err != 0) return err;
  Resolved& r = resolved_[nextResolved_];
  nextResolved_ = (nextResolved_ + 1) % resolved_.size();
  r.dosName.assign(dosName.begin(), dosName.end());
  r.path = path;
  r.valid = true;
  return 0;
}

void HostFiles::ForgetNames() {
  for (Resolved& r : resolved_) r.valid = false;
}

bool HostFiles::SameFile(Bytes dosNameA, Bytes dosNameB) const {
  std::string a, b;
  if (HostPath(dosNameA, a) != 0 || HostPath(dosNameB, b) != 0) {
    return false;
  }
  struct stat sa {
  }, sb{};
  return StatRetrying(a, sa) == 0 && StatRetrying(b, sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int HostFiles::OpenScratch(FileHandle& handle) {
  handle = kNoFile;
  if (scratchFolder_.empty()) return dos::kPathNotFound;
  const std::string pattern = HiddenNamePattern(scratchFolder_);
  if (pattern.size() >= sizeof gPendingTemps[0].path) return dos::kPathNotFound;
  std::string name;
  int fd = -1, slot = -1;
  {
    TerminatingSignalsHeld held;
    fd = Retrying([&] {
      name = pattern;
      return mkostemp(name.data(), O_CLOEXEC);
    });
    if (fd < 0) return OpenErrorNumber(errno);
    slot = NoteTemp(name);
  }
  // Unlinked at once: no name is left behind, whatever way the program ends.
  // A name that stays is removed at the end, as a temporary output is.
  if (Retrying([&] { return unlink(name.c_str()); }) == 0) {
    if (slot >= 0) gPendingTemps[slot].used = 0;
  } else {
    temps_.push_back(TempFile{kNoFile, name, "", slot});
  }
  Track(fd, kWriting, true);
  handle = fd;
  return 0;
}

int HostFiles::Rewind(FileHandle h) {
  if (!IsOpen(h)) return dos::kInvalidHandle;
  return Retrying([&] { return lseek(h, 0, SEEK_SET); }) == 0 ? 0 : dos::kGeneralFailure;
}

int HostFiles::Open(Bytes dosName, OpenMode mode, FileHandle& handle) {
  handle = kNoFile;
  std::string path;
  int err = HostPath(dosName, path);
  if (err != 0) return err;
  if (mode == OpenMode::kCreate) ForgetNames();

  struct stat st {};
  bool exists = StatRetrying(path, st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return dos::kAccessDenied;
  // Checked here because root may write to anything: the mode bits are the
  // file's read-only attribute.
  if (exists && mode != OpenMode::kRead && (st.st_mode & 0222) == 0) return dos::kAccessDenied;

  int flags = O_NONBLOCK | O_CLOEXEC;  // O_NONBLOCK: opening a FIFO must not hang
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kCreate:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
  }
  int fd = OpenRetrying(path.c_str(), flags, 0666);
  if (fd < 0) {
    int e = errno;
    if (e == ENOENT && !ParentIsDirectory(path)) return dos::kPathNotFound;
    return OpenErrorNumber(e);
  }
  int fl = Retrying([&] { return fcntl(fd, F_GETFL); });
  if (fl >= 0) Retrying([&] { return fcntl(fd, F_SETFL, fl & ~O_NONBLOCK); });
  const bool known = Retrying([&] { return fstat(fd, &st); }) == 0;
  if (known && S_ISDIR(st.st_mode)) {
    close(fd);
    return dos::kAccessDenied;
  }
  Track(fd, mode == OpenMode::kRead ? kReading : kWriting, known && S_ISREG(st.st_mode));
  handle = fd;
  return 0;
}

void HostFiles::Track(int fd, unsigned char use, bool regular) {
  const std::size_t slot = static_cast<std::size_t>(fd);
  if (open_.size() <= slot) {
    open_.resize(slot + 1, kClosed);
    regular_.resize(slot + 1, false);
  }
  open_[slot] = use;
  regular_[slot] = regular;
}

bool HostFiles::IsRegularFile(FileHandle h) const {
  return IsOpen(h) && regular_[static_cast<std::size_t>(h)];
}

bool HostFiles::IsOpen(FileHandle h) const {
  return h >= 0 && static_cast<std::size_t>(h) < open_.size() &&
         open_[static_cast<std::size_t>(h)] != kClosed;
}

int HostFiles::Read(FileHandle h, unsigned char* buf, std::size_t count, std::size_t& got) {
  got = 0;
  if (!IsOpen(h)) return dos::kInvalidHandle;
  while (got < count) {
    ssize_t n = Retrying([&] { return read(h, buf + got, count - got); });
    if (n < 0) return dos::kReadFault;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

int HostFiles::Write(FileHandle h, const unsigned char* buf, std::size_t count,
                     std::size_t& written) {
  written = 0;
  if (!IsOpen(h)) return dos::kInvalidHandle;
  if (open_[static_cast<std::size_t>(h)] != kWriting) return dos::kAccessDenied;
  int err = WriteAll(h, buf, count, written);
  return err == 0 ? 0 : WriteErrorNumber(err);
}

int HostFiles::Size(FileHandle h, std::int64_t& size) {
  if (!IsOpen(h)) return dos::kInvalidHandle;
  struct stat st {};
  if (Retrying([&] { return fstat(h, &st); }) != 0) return dos::kGeneralFailure;
  size = static_cast<std::int64_t>(st.st_size);
  return 0;
}

int HostFiles::Close(FileHandle h) {
  if (!IsOpen(h)) return dos::kInvalidHandle;
  open_[static_cast<std::size_t>(h)] = kClosed;
  // A temporary file closed is no longer known by its descriptor, which a
  // later open may be given; it is still removed at the end.
  for (TempFile& t : temps_) {
    if (t.handle == h) t.handle = kNoFile;
  }
  // Never made again: the descriptor is gone even when a signal interrupts
  // the close.
  if (close(h) == 0 || errno == EINTR) return 0;
  if (errno == ENOSPC || errno == EDQUOT) return dos::kShortWrite;
  return errno == EIO ? dos::kWriteFault : dos::kGeneralFailure;
}

int HostFiles::CreateTempFile(Bytes dosName, FileHandle& handle) {
  handle = kNoFile;
  std::string path, target;
  if (int err = HostPath(dosName, path); err != 0) return err;
  // What is made below may be a name that an earlier answer did not see.
  ForgetNames();
  struct stat st {};
  // A device or a pipe, also one that a name in /dev/fd or /proc leads to
  // (where the links do not end in a path), is written where it is.
  if (StatRetrying(path, st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    int err = Open(dosName, OpenMode::kCreate, handle);
    if (err == 0) temps_.push_back(TempFile{handle, "", path, -1});
    scratchFolder_ = cwd_;
    return err;
  }
  if (int err = FollowLinks(path, target); err != 0) return err;
  if (StatRetrying(target, st) == 0) {
    // What may not be written may not be replaced either.
    if (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0 ||
        Retrying([&] { return access(target.c_str(), W_OK); }) != 0) {
      return dos::kAccessDenied;
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe: a rename would put a file in its place.
      int err = Open(dosName, OpenMode::kCreate, handle);
      if (err == 0) temps_.push_back(TempFile{handle, "", target, -1});
      scratchFolder_ = cwd_;
      return err;
    }
  } else if (errno != ENOENT) {
    return OpenErrorNumber(errno);
  }
  if (!ParentIsDirectory(target)) return dos::kPathNotFound;

  const std::string pattern = HiddenNamePattern(ParentOf(target));
  if (pattern.size() >= sizeof gPendingTemps[0].path) return dos::kPathNotFound;
  TerminatingSignalsHeld held;
  std::string name;
  int fd = Retrying([&] {
    name = pattern;
    return mkostemp(name.data(), O_CLOEXEC);
  });
  if (fd < 0) return OpenErrorNumber(errno);
  int slot = NoteTemp(name);
  if (slot < 0) {
    close(fd);
    Retrying([&] { return unlink(name.c_str()); });
    return dos::kTooManyOpenFiles;
  }
  Track(fd, kWriting, true);
  temps_.push_back(TempFile{fd, name, target, slot});
  scratchFolder_ = ParentOf(target);
  handle = fd;
  return 0;
}

// The permission bits of the file replaced, and its owner where the host
// lets the program keep it (only a privileged user may give a file away);
// a new file's bits where there is none. Any other failure is reported.
int HostFiles::TakeModeOf(FileHandle h, const std::string& target) const {
  struct stat st {};
  if (StatRetrying(target, st) != 0) {
    if (errno != ENOENT) return OpenErrorNumber(errno);
    st.st_mode = static_cast<mode_t>(newFileMode_);
  } else if (S_ISREG(st.st_mode)) {
    // The owner first, as changing it may clear the set-id bits.
    struct stat mine {};
    if (Retrying([&] { return fstat(h, &mine); }) != 0) return dos::kGeneralFailure;
    if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
        Retrying([&] { return fchown(h, st.st_uid, st.st_gid); }) != 0 && errno != EPERM) {
      return OpenErrorNumber(errno);
    }
  } else {
    st.st_mode = static_cast<mode_t>(newFileMode_);
  }
  if (Retrying([&] { return fchmod(h, st.st_mode & 07777); }) != 0) return OpenErrorNumber(errno);
  return 0;
}

int HostFiles::CommitTempFile(FileHandle h) {
  ForgetNames();
  auto temp = temps_.begin();
  while (temp != temps_.end() && temp->handle != h) ++temp;
  if (temp == temps_.end() || !IsOpen(h)) return dos::kInvalidHandle;
  if (temp->path.empty()) {
    temps_.erase(temp);
    return Close(h);
  }
  const std::string path = temp->path, target = temp->target;
  const int slot = temp->slot;

  // Everything that can fail comes before the rename, which is the last
  // step: after a failure the old output is as it was.
  if (int err = TakeModeOf(h, target); err != 0) return err;
  int syncError = Retrying([&] { return fsync(h); }) == 0 ? 0 : errno;
  if (int err = Close(h); err != 0) return err;
  if (syncError != 0) return WriteErrorNumber(syncError);

  {
    TerminatingSignalsHeld held;
    if (Retrying([&] { return rename(path.c_str(), target.c_str()); }) != 0) {
      return OpenErrorNumber(errno);
    }
    gPendingTemps[slot].used = 0;
  }
  // The rename itself reaches the disk with the folder; the document is in
  // place by now, and a failure here has nothing left to keep.
  int dir = OpenRetrying(ParentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    Retrying([&] { return fsync(dir); });
    close(dir);
  }
  temps_.erase(temp);
  return 0;
}

void HostFiles::RemoveTempFiles() {
  ForgetNames();
  for (const TempFile& t : temps_) {
    if (IsOpen(t.handle)) Close(t.handle);
    if (t.slot < 0) continue;
    Retrying([&] { return unlink(t.path.c_str()); });
    gPendingTemps[t.slot].used = 0;
  }
  temps_.clear();
}

bool HostFiles::CurrentDirectory(int drive, DirText& dir) const {
  if (IsCurrentDrive(drive)) {
    if (cwd_.empty()) return false;
    dir.Assign(DosFormOfHostDirectory(cwd_));
    return true;
  }
  // Any other letter: no such drive, which DOS reports as its root.
  const unsigned char other[3] = {static_cast<unsigned char>(64 + drive), ':', '\\'};
  dir.Assign(Bytes(other, 3));
  return true;
}

std::int64_t HostFiles::FreeBytes(Bytes dosName) const {
  if (dosName.size() >= 2 && dosName[1] == ':' && (dosName[0] | 0x20) != 'c') return -1;
  std::string path, target;
  if (HostPath(dosName, path) != 0) return kUnknownFree;
  if (FollowLinks(path, target) != 0) return kUnknownFree;
  struct statvfs vfs {};
  if (Retrying([&] { return statvfs(ParentOf(target).c_str(), &vfs); }) != 0) return kUnknownFree;
  std::uint64_t blockSize = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  return FreeBytesOf(vfs.f_bavail, blockSize);
}

FileKind HostFiles::Examine(Bytes dosName, std::int64_t& size) const {
  std::string path;
  if (HostPath(dosName, path) != 0) return FileKind::kMissing;
  struct stat st {};
  if (Retrying([&] { return stat(path.c_str(), &st); }) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileKind::kMissing : FileKind::kOther;
  }
  if (S_ISREG(st.st_mode)) {
    size = static_cast<std::int64_t>(st.st_size);
    return FileKind::kFile;
  }
  if (S_ISDIR(st.st_mode)) return FileKind::kFolder;
  if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode)) return FileKind::kStream;
  return FileKind::kOther;
}

bool HostFiles::IsStandardOutput(Bytes dosName) const {
  std::string path;
  struct stat named {
  }, out{};
  return HostPath(dosName, path) == 0 &&
         Retrying([&] { return stat(path.c_str(), &named); }) == 0 &&
         Retrying([&] { return fstat(STDOUT_FILENO, &out); }) == 0 && named.st_dev == out.st_dev &&
         named.st_ino == out.st_ino;
}

bool HostFiles::IsFifo(Bytes dosName) const {
  std::string path;
  struct stat st {};
  return HostPath(dosName, path) == 0 && Retrying([&] { return stat(path.c_str(), &st); }) == 0 &&
         S_ISFIFO(st.st_mode);
}

int HostFiles::ListFolder(Bytes dosName, std::vector<std::string>& names) const {
  std::string path;
  if (int err = HostPath(dosName, path); err != 0) return err;
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? dos::kPathNotFound : OpenErrorNumber(errno);
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return dos::kNotEnoughMemory;
  }
  int err = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) err = dos::kReadFault;
      break;
    }
    if (entry->d_name[0] == '.') continue;  // hidden, and . and ..
    // Files only, behind links.
    struct stat st {};
    if (Retrying([&] { return fstatat(fd, entry->d_name, &st, 0); }) == 0 && S_ISREG(st.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  return err;
}

// A descriptor of its own for the stream, so that closing it leaves the
// standard one in place and no later file takes its number.
int HostFiles::OpenStandard(int fd, bool writing, FileHandle& handle) {
  handle = kNoFile;
  int own = Retrying([&] { return fcntl(fd, F_DUPFD_CLOEXEC, 3); });
  if (own < 0) return OpenErrorNumber(errno);
  struct stat st {};
  const bool regular = Retrying([&] { return fstat(own, &st); }) == 0 && S_ISREG(st.st_mode);
  Track(own, writing ? kWriting : kReading, regular);
  if (writing) temps_.push_back(TempFile{own, "", "", -1});
  handle = own;
  return 0;
}

int HostFiles::OpenStandardInput(FileHandle& handle) {
  return OpenStandard(STDIN_FILENO, false, handle);
}

int HostFiles::OpenStandardOutput(FileHandle& handle) {
  // A document's bytes on the screen are of no use and may act on it.
  if (isatty(STDOUT_FILENO) == 1) return dos::kAccessDenied;
  scratchFolder_ = cwd_;
  return OpenStandard(STDOUT_FILENO, true, handle);
}

void HostFiles::DiscardTempFile(FileHandle h) {
  ForgetNames();
  auto temp = temps_.begin();
  while (temp != temps_.end() && temp->handle != h) ++temp;
  if (temp == temps_.end()) return;
  if (IsOpen(h)) Close(h);
  if (temp->slot >= 0) {
    TerminatingSignalsHeld held;
    Retrying([&] { return unlink(temp->path.c_str()); });
    gPendingTemps[temp->slot].used = 0;
  }
  temps_.erase(temp);
}

}  // namespace talvo::platform

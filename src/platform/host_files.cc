#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/dos_names.h"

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
    default:
      return dos::kGeneralFailure;
  }
}

bool ParentIsDirectory(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string parent = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  struct stat st {};
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsCurrentDrive(int drive) {
  return drive == 0 || drive == 3;
}

}  // namespace

bool HostFiles::SameFile(Bytes dosNameA, Bytes dosNameB) const {
  std::string a, b;
  if (HostPathOfDosName(dosNameA, cwd_, a) != 0 || HostPathOfDosName(dosNameB, cwd_, b) != 0) {
    return false;
  }
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int HostFiles::OpenScratch(FileHandle& handle) {
  handle = kNoFile;
  const char* tmp = std::getenv("TMPDIR");
  std::string path = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  path += "/talvo-XXXXXX";
  int fd = mkstemp(path.data());
  if (fd < 0) return OpenErrorNumber(errno);
  // Unlinked at once: no name is left behind, whatever way the program ends.
  unlink(path.c_str());
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  std::size_t slot = static_cast<std::size_t>(fd);
  if (open_.size() <= slot) open_.resize(slot + 1, kClosed);
  open_[slot] = kWriting;
  handle = fd;
  return 0;
}

int HostFiles::Rewind(FileHandle h) {
  if (!IsOpen(h)) return dos::kInvalidHandle;
  return lseek(h, 0, SEEK_SET) == 0 ? 0 : dos::kGeneralFailure;
}

int HostFiles::Open(Bytes dosName, OpenMode mode, FileHandle& handle) {
  handle = kNoFile;
  std::string path;
  int err = HostPathOfDosName(dosName, cwd_, path);
  if (err != 0) return err;

  struct stat st {};
  bool exists = stat(path.c_str(), &st) == 0;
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
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    int e = errno;
    if (e == ENOENT && !ParentIsDirectory(path)) return dos::kPathNotFound;
    return OpenErrorNumber(e);
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return dos::kAccessDenied;
  }
  std::size_t slot = static_cast<std::size_t>(fd);
  if (open_.size() <= slot) open_.resize(slot + 1, kClosed);
  open_[slot] = mode == OpenMode::kRead ? kReading : kWriting;
  handle = fd;
  return 0;
}

bool HostFiles::IsOpen(FileHandle h) const {
  return h >= 0 && static_cast<std::size_t>(h) < open_.size() &&
         open_[static_cast<std::size_t>(h)] != kClosed;
}

int HostFiles::Read(FileHandle h, unsigned char* buf, std::size_t count, std::size_t& got) {
  got = 0;
  if (!IsOpen(h)) return dos::kInvalidHandle;
  while (got < count) {
    ssize_t n = read(h, buf + got, count - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return dos::kReadFault;
    }
  }
  return 0;
}

int HostFiles::Write(FileHandle h, const unsigned char* buf, std::size_t count,
                     std::size_t& written) {
  written = 0;
  if (!IsOpen(h)) return dos::kInvalidHandle;
  if (open_[static_cast<std::size_t>(h)] != kWriting) return dos::kAccessDenied;
  while (written < count) {
    ssize_t n = write(h, buf + written, count - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == ENOSPC || errno == EFBIG || errno == EDQUOT) return dos::kShortWrite;
    return errno == EACCES || errno == EPERM ? dos::kAccessDenied : dos::kWriteFault;
  }
  return 0;
}

int HostFiles::Size(FileHandle h, std::int32_t& size) {
  if (!IsOpen(h)) return dos::kInvalidHandle;
  struct stat st {};
  if (fstat(h, &st) != 0) return dos::kGeneralFailure;
  size = st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(st.st_size);
  return 0;
}

int HostFiles::Close(FileHandle h) {
  if (!IsOpen(h)) return dos::kInvalidHandle;
  open_[static_cast<std::size_t>(h)] = kClosed;
  if (close(h) == 0 || errno == EINTR) return 0;
  if (errno == ENOSPC || errno == EDQUOT) return dos::kShortWrite;
  return errno == EIO ? dos::kWriteFault : dos::kGeneralFailure;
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

std::int32_t HostFiles::DriveFreeBytes(int drive) const {
  if (!IsCurrentDrive(drive)) return -1;
  struct statvfs vfs {};
  if (statvfs(cwd_.empty() ? "/" : cwd_.c_str(), &vfs) != 0) return 0;
  std::uint64_t blockSize = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  return CappedFreeBytes(vfs.f_bavail, blockSize);
}

}  // namespace talvo::platform

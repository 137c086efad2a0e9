// Files, drives and directories of the host, by DOS name: POSIX files behind
// DOS error numbers, drive C: as the host's root with the working directory
// as its current directory, and no other drive. Kept apart from the console
// so that it can be used, and tested, without touching the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace talvo::platform {

class HostFiles {
 public:
  // workingDir: the absolute host path of the working directory; empty when
  // the host could not tell it (then relative names fail with path not found).
  explicit HostFiles(std::string workingDir) : cwd_(std::move(workingDir)) {}

  // As Platform's file operations: 0 or a DOS error number. A file without
  // any write permission bit is read-only: it opens for reading only.
  int Open(Bytes dosName, OpenMode mode, FileHandle& handle);
  int Read(FileHandle h, unsigned char* buf, std::size_t count, std::size_t& got);
  int Write(FileHandle h, const unsigned char* buf, std::size_t count, std::size_t& written);
  int Size(FileHandle h, std::int32_t& size);  // capped at 2,147,483,647
  int Close(FileHandle h);
  // True when both names lead to one existing host file (device and inode).
  bool SameFile(Bytes dosNameA, Bytes dosNameB) const;
  // An unnamed file in the host's temporary directory (TMPDIR, else /tmp).
  int OpenScratch(FileHandle& handle);
  int Rewind(FileHandle h);

  // The current directory of a drive (0 is the current drive, C:); false
  // when drive C: has no known working directory.
  bool CurrentDirectory(int drive, DirText& dir) const;
  // Free bytes of the file system of the working directory for drive C:,
  // capped; -1 for any other drive.
  std::int32_t DriveFreeBytes(int drive) const;

 private:
  enum : unsigned char { kClosed, kReading, kWriting };
  bool IsOpen(FileHandle h) const;

  std::string cwd_;
  std::vector<unsigned char> open_;  // by descriptor
};

}  // namespace talvo::platform

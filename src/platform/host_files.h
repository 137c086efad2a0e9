// Files, drives and directories of the host, by DOS name: POSIX files behind
// DOS error numbers, drive C: as the host's root with the working directory
// as its current directory, and no other drive. Kept apart from the console
// so that it can be used, and tested, without touching the terminal.
#pragma once

#include <array>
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
  explicit HostFiles(std::string workingDir);

  // As Platform's file operations: 0 or a DOS error number. A file without
  // any write permission bit is read-only: it opens for reading only.
  int Open(Bytes dosName, OpenMode mode, FileHandle& handle);
  int Read(FileHandle h, unsigned char* buf, std::size_t count, std::size_t& got);
  int Write(FileHandle h, const unsigned char* buf, std::size_t count, std::size_t& written);
  int Size(FileHandle h, std::int64_t& size);
  int Close(FileHandle h);
  // True when both names lead to one existing host file (device and inode).
  bool SameFile(Bytes dosNameA, Bytes dosNameB) const;
  // As Platform's: the temporary file is a hidden file, created exclusively
  // beside the file that a link leads to. Where that file is a device or
  // another file that is not a regular one (it cannot be replaced by a
  // rename), it is opened for writing itself and committed by closing it.
  int CreateTempFile(Bytes dosName, FileHandle& handle);
  // As Platform's: the permission bits (and, where the host allows, the
  // owner) of the file replaced, else those a new file gets; then fsync,
  // close, and the rename, the last step; then the folder synced too. A
  // failure before the rename leaves the file replaced as it was.
  int CommitTempFile(FileHandle h);
  // Removes every temporary file not committed (the end of the program).
  void RemoveTempFiles();
  // As Platform's: closes the temporary file and removes it now.
  void DiscardTempFile(FileHandle h);
  // As Platform's: a descriptor of its own on the standard input or output;
  // the standard output is written directly, and refused when it is a
  // terminal.
  int OpenStandardInput(FileHandle& handle);
  int OpenStandardOutput(FileHandle& handle);
  // As Platform's: by stat, which follows links (those of /dev/fd too).
  FileKind Examine(Bytes dosName, std::int64_t& size) const;
  bool IsFifo(Bytes dosName) const;
  bool IsStandardOutput(Bytes dosName) const;
  int ListFolder(Bytes dosName, std::vector<std::string>& names) const;
  // As Platform's: a hidden file beside the last temporary output made (in
  // the working directory before one is made, or when it is a device or a
  // pipe), unlinked at once; a name that stays is removed at the end, as a
  // temporary output is.
  int OpenScratch(FileHandle& handle);
  // Whether an open file is a regular file (not a device, pipe or folder).
  bool IsRegularFile(FileHandle h) const;
  int Rewind(FileHandle h);

  // The current directory of a drive (0 is the current drive, C:); false
  // when drive C: has no known working directory.
  bool CurrentDirectory(int drive, DirText& dir) const;
  // Free bytes of the file system that holds the folder of the named file
  // (behind its links); -1 for a name on any drive but C:; kUnknownFree
  // when the host cannot tell.
  std::int64_t FreeBytes(Bytes dosName) const;

 private:
  enum : unsigned char { kClosed, kReading, kWriting };
  struct TempFile {
    FileHandle handle;
    std::string path;    // the temporary file; empty when it is the target itself
    std::string target;  // the file it replaces
    int slot;            // in the list the termination handler sees; -1: none
  };
  bool IsOpen(FileHandle h) const;
  void Track(int fd, unsigned char use, bool regular);
  int TakeModeOf(FileHandle h, const std::string& target) const;
  // HostPathOfDosName, the last few answers kept until a file is made or
  // removed: the input and the output of a file are asked for in turn.
  int HostPath(Bytes dosName, std::string& path) const;
  void ForgetNames();
  int OpenStandard(int fd, bool writing, FileHandle& handle);

  std::string cwd_;
  std::vector<unsigned char> open_;  // by descriptor
  std::vector<bool> regular_;        // by descriptor
  std::vector<TempFile> temps_;      // a scratch file's name, kept to be removed, has no handle
  std::string scratchFolder_;
  unsigned newFileMode_;  // what the user's file-creation mask leaves of 0666
  struct Resolved {
    bool valid = false;
    std::vector<unsigned char> dosName;
    std::string path;
  };
  mutable std::array<Resolved, 4> resolved_;
  mutable std::size_t nextResolved_ = 0;
};

// Removes the temporary files not yet committed and the scratch files not
// yet unlinked; safe in a signal handler (it only unlinks names kept in
// fixed storage).
void RemoveTempFilesAtSignal();

}  // namespace talvo::platform

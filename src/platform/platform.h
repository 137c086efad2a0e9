// What the system needs from its host, in the system's own words: the text
// console, the process, files by DOS name, drives and memory. The host
// implementation maps these onto POSIX and an ANSI terminal; tests use an
// in-memory fake. The system is handed one platform at start (Install) and
// reaches it through Get(); nothing else touches the host. The file calls
// may come from a worker that writes a document as well as from the main
// thread, and take turns; only the main thread's act on the console and the
// break key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "textutil/counted_string.h"

namespace talvo::platform {

// DOS error numbers, as file operations report them, and the run-time error
// numbers of the system.
namespace dos {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kNotReady = 21;  // a device (a FIFO no one reads) that takes nothing
inline constexpr int kGeneralFailure = 31;
inline constexpr int kShortRead = 100;   // a block read returned fewer bytes
inline constexpr int kShortWrite = 101;  // a block write wrote fewer (disk full)
inline constexpr int kFileNotOpen = 103;
// Not DOS's: a chain of links that loops, or is longer than the host follows.
inline constexpr int kLinkLoop = 40;
inline constexpr int kHeapOverflow = 203;
}  // namespace dos

using FileHandle = int;
// A shared library loaded while the program runs, and a function found in
// it (cast to its own type by the caller, who knows it).
using Library = void*;
using LibraryFunction = void (*)();
// What FreeBytes reports when the host cannot tell: more than any file needs.
inline constexpr std::int64_t kUnknownFree = std::int64_t{1} << 62;
inline constexpr FileHandle kNoFile = -1;

enum class OpenMode {
  kRead,       // an existing file, for reading only
  kReadWrite,  // an existing file, for reading and writing (fails when read-only)
  kCreate,     // create, or empty an existing file; for writing
};

// What a name leads to, found without opening it.
enum class FileKind : std::uint8_t {
  kMissing,  // nothing, or a folder on the way that is missing
  kFile,     // a regular file
  kFolder,
  kStream,  // a pipe, a FIFO, a terminal or another character device: written directly
  kOther,   // anything else, or what the host cannot tell
};

// Run at every end of the program, before the platform's own end processing
// (which restores the console). runTimeError tells a failure that the program
// does not test itself from an orderly end.
using EndHook = void (*)(int exitCode, bool runTimeError);

// Directory texts: a drive letter, a colon, a backslash and the path.
using DirText = CountedString<255>;

// A moment on the calendar, in UTC.
struct DateTime {
  int year = 1970;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 4;  // 0 Sunday to 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Text console. Every console operation first acts on a pending break:
  // it discards waiting input, writes "^C" and a line end, and ends the
  // program with exit code 255. The end of console input at a read ends the
  // current line and ends the program with exit code 255 as well.
  // Bytes as given; 07 sounds the bell on a terminal and is left out on any
  // other console (a pipe, a file).
  virtual void Write(Bytes text) = 0;
  virtual void EndLine() = 0;
  virtual void ClearScreen() = 0;
  virtual void ClearWindow() = 0;  // clears the text window; cursor to its top
  // The text window, 1-based columns and rows, corners inclusive.
  virtual void SetWindow(int left, int top, int right, int bottom) = 0;
  virtual void LowIntensity() = 0;
  virtual void Blink(bool on) = 0;
  // Line input with echo and editing; keeps at most cap bytes of the typed
  // line (the rest is discarded) and returns how many it kept.
  virtual std::size_t ReadLine(unsigned char* buf, std::size_t cap) = 0;
  // One key without echo; a key that gives no character yields 0, and the
  // next read yields its code.
  virtual unsigned char ReadKey() = 0;
  // A key in answer to a question: on a terminal ReadKey's; on any other
  // console the next byte that is neither CR nor LF, so that answers may
  // come a line each. False at the end of the console input, with nothing
  // written.
  virtual bool ReadAnswer(unsigned char& key) = 0;
  // Whether the console is a terminal, not a pipe or a file: a run over
  // many files shows its progress in place there, as lines elsewhere.
  virtual bool ConsoleIsTerminal() const = 0;
  // On a terminal, text on the cursor's line in place of what ShowStatus
  // showed last; any other output clears it first. Nothing on any other
  // console.
  virtual void ShowStatus(Bytes text) = 0;
  // Console output goes to the standard error from now on: the standard
  // output carries a document. Called before anything is written.
  virtual void ConsoleToStandardError() = 0;

  // --- Process.
  virtual int ParamCount() const = 0;
  virtual Bytes Param(int index) const = 0;  // 1-based
  // The host may stretch or shorten it; on a console that is not a terminal
  // it does not pause at all.
  virtual void Pause(int milliseconds) = 0;
  virtual void SetEndHook(EndHook hook) = 0;
  // Ends the program: the end hook, then the platform's end processing.
  [[noreturn]] void Exit(int code) {
    EndProgram(code, false);
    std::abort();
  }
  // A failure that the program does not test itself: the end hook sees a
  // run-time error, and the exit code is its number.
  [[noreturn]] void RunTimeError(int errorNumber) {
    EndProgram(errorNumber, true);
    std::abort();
  }
  // Runs the end hook and the platform's end processing and ends the
  // program; never returns.
  virtual void EndProgram(int code, bool runTimeError) = 0;

  // --- Files, by DOS name. Each returns 0 or a DOS error number.
  virtual int Open(Bytes dosName, OpenMode mode, FileHandle& handle) = 0;
  virtual int Read(FileHandle h, unsigned char* buf, std::size_t count, std::size_t& got) = 0;
  virtual int Write(FileHandle h, const unsigned char* buf, std::size_t count,
                    std::size_t& written) = 0;
  virtual int Size(FileHandle h, std::int64_t& size) = 0;
  virtual int Close(FileHandle h) = 0;
  // True when both names lead to one existing file, whatever their spelling
  // (links included): writing the one would destroy the other.
  virtual bool SameFile(Bytes dosNameA, Bytes dosNameB) = 0;
  // A temporary file for writing, made beside the file dosName names (beside
  // the file a link leads to) under a name that no other file has. It takes
  // that file's place only at CommitTempFile; one never committed is removed
  // at the end of the program, whatever the end. Returns 0 or a DOS error, as
  // creating the file by its name would.
  virtual int CreateTempFile(Bytes dosName, FileHandle& handle) = 0;
  // Flushes the temporary file to disk, closes it and renames it over the
  // file it was made for, which keeps its permission bits. Returns 0 or a DOS
  // error; after an error the temporary file is still removed at the end.
  virtual int CommitTempFile(FileHandle handle) = 0;
  // Closes a temporary file that will not be committed and removes it now.
  virtual void DiscardTempFile(FileHandle handle) = 0;
  // The standard input as a file to read, and the standard output as one to
  // write, which CommitTempFile ends as it ends a temporary file; a standard
  // output that is a terminal is refused with kAccessDenied.
  virtual int OpenStandardInput(FileHandle& handle) = 0;
  virtual int OpenStandardOutput(FileHandle& handle) = 0;
  // Whether dosName leads to the file the standard output is (as
  // /dev/stdout does), found without opening it.
  virtual bool IsStandardOutput(Bytes dosName) = 0;
  // What dosName leads to (behind links), without opening it; size is set
  // for a file.
  virtual FileKind Examine(Bytes dosName, std::int64_t& size) = 0;
  // The names, as the host spells them, of the files in the folder dosName
  // (behind links; no folders, no hidden files), in no set order. Returns 0
  // or a DOS error.
  virtual int ListFolder(Bytes dosName, std::vector<std::string>& names) = 0;
  // A file with no name, for writing and then reading back after Rewind,
  // made beside the output being written (on its disk, never in a folder of
  // the host's own; in the working folder before any CreateTempFile, or when
  // the output is a device or the standard output); it is gone when closed
  // or when the program ends, whatever the end.
  virtual int OpenScratch(FileHandle& handle) = 0;
  // Whether an open file is a regular file: not a device, a pipe or the
  // like, which may never end.
  virtual bool IsRegularFile(FileHandle h) = 0;
  // Moves to the start of an open file.
  virtual int Rewind(FileHandle h) = 0;

  // --- Drives and directories. drive: 0 = the current drive, 1 = A, 2 = B ...
  virtual void CurrentDirectory(int drive, DirText& dir) = 0;
  // Free bytes of the file system that holds the folder of dosName's file;
  // -1 when its drive does not exist; kUnknownFree when the host cannot
  // tell.
  virtual std::int64_t FreeBytes(Bytes dosName) = 0;

  // --- Memory: whether an area of this many bytes can be had.
  virtual bool MemoryAvailable(std::size_t bytes) = 0;

  // --- Clock: the date and time now, which a document may record.
  virtual DateTime Now() = 0;

  // --- Threads. Calls start, which starts a thread of the program's own,
  // with the signals from outside held off the calling thread, so that the
  // new thread inherits them held: the handlers and the break key act on the
  // main thread alone. A fault of the new thread's own still reaches it.
  virtual void WithSignalsHeld(void (*start)(void* context), void* context) = 0;
  // --- Shared libraries that only some outputs need, loaded when one of
  // those is written rather than with the program. fileName is the
  // library's file name as the host's loader finds it ("libxml2.so.2").
  // Null when it cannot be loaded, and reason says why in the host's words;
  // loading one already loaded gives it again.
  virtual Library OpenLibrary(const char* fileName, std::string& reason) = 0;
  // The function of that name in the library; null when it has none, and
  // reason says so.
  virtual LibraryFunction FindFunction(Library library, const char* name, std::string& reason) = 0;
};

// The platform the system runs on; Install must come first.
Platform& Get();
void Install(Platform* platform);

}  // namespace talvo::platform

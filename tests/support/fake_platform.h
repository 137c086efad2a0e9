// An in-memory stand-in for the host: drives with current directories and
// free space, files by DOS name, scripted key and line input, a captured
// console that records the window and the attributes, recorded pauses. An
// end of the program throws ProgramEnd, so that a test can look at what the
// run left behind and carry on.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace talvo::testing {

struct ProgramEnd {
  int code;
  bool runTimeError;
};

class FakePlatform : public platform::Platform {
 public:
  struct File {
    std::string data;
    bool readOnly = false;
    bool directory = false;
    // A write that would carry the file past this size writes up to it and
    // reports a short write (a full disk); -1: no limit.
    long long limit = -1;
    int readError = 0;        // a read fails with this DOS error when non-zero
    int writeError = 0;       // a write fails with this DOS error when non-zero
    int closeError = 0;       // a close fails with this DOS error and leaves the file open
    int sizeError = 0;        // a size query fails with this DOS error when non-zero
    bool stream = false;      // a pipe or a device: not a regular file, which Examine tells
    bool unreadable = false;  // every open fails with access denied, as without permission
  };
  struct Drive {
    std::string currentDirectory;  // e.g. "C:\\WORK"
    std::int64_t freeBytes = std::int64_t{1} << 40;
  };

  FakePlatform();  // drive C: with current directory C:\WORK, current drive C

  // --- Set-up.
  void SetParams(std::vector<std::string> params) { params_ = std::move(params); }
  // Console input: ReadLine takes the bytes up to the next LF (a CR before it
  // dropped); ReadKey takes the next byte. A break is pressed when a read
  // finds the input at position breakAt (npos: never).
  void SetInput(std::string input) {
    input_ = std::move(input);
    inputPos_ = 0;
  }
  void PressBreakAt(std::size_t pos) { breakAt_ = pos; }
  // The console is a terminal (the default) or a pipe: ReadAnswer skips
  // CR and LF on a pipe, and ShowStatus shows nothing there.
  void SetTerminal(bool terminal) { terminal_ = terminal; }
  // What the standard input holds, for OpenStandardInput.
  void SetStandardInput(std::string data);
  // A name that leads to the standard output, as /dev/stdout does.
  void NameStandardOutput(const std::string& dosName) { standardOutputName_ = Resolve(dosName); }
  void PressBreakNow() { breakPending_ = true; }
  void AddDrive(char letter, std::string currentDirectory,
                std::int64_t freeBytes = std::int64_t{1} << 40);
  void SetCurrentDrive(char letter) { currentDrive_ = letter; }
  Drive& DriveOf(char letter) { return drives_.at(letter); }
  // Adds or replaces a file; the name is a DOS name, resolved as Open does.
  File& AddFile(const std::string& dosName, std::string data = {});
  void AddDirectory(const std::string& dosName);
  void SetMemoryAvailable(bool available) { memoryAvailable_ = available; }
  // Makes dosName a second name of the existing file target, as a link does.
  void AddLink(const std::string& dosName, const std::string& target);

  // --- What the run left behind.
  bool HasFile(const std::string& dosName) const;
  const std::string& FileData(const std::string& dosName) const;
  // Console text as written: bytes, with "\n" for each line end.
  const std::string& Screen() const { return screen_; }
  // The same with markers for the console operations: [CLS] [CLW]
  // [WIN l,t,r,b] [LOW] [BLINK] [/BLINK].
  const std::string& Log() const { return log_; }
  bool Blinking() const { return blinking_; }
  int PausedMilliseconds() const { return pausedMs_; }
  int PauseCount() const { return pauseCount_; }
  int OpenFileCount() const;
  // Every text ShowStatus showed on the terminal, in order.
  const std::vector<std::string>& Statuses() const { return statuses_; }
  bool ConsoleOnStandardError() const { return consoleOnStandardError_; }
  // What was written to the standard output as a file.
  const std::string& StandardOutput() const;
  std::size_t InputLeft() const { return input_.size() - inputPos_; }
  // Every Open, Read count, Write count and Close, for tests of how files are used.
  const std::vector<std::string>& FileLog() const { return fileLog_; }
  void ClearScreenLog() {
    screen_.clear();
    log_.clear();
  }
  // Full DOS paths of every file (not folder), sorted; temporary ones too.
  std::vector<std::string> Files() const;
  // Full DOS path (upper case, no final dot) that a name resolves to.
  std::string Resolve(const std::string& dosName) const;

  // --- platform::Platform
  void Write(Bytes text) override;
  void EndLine() override;
  void ClearScreen() override;
  void ClearWindow() override;
  void SetWindow(int left, int top, int right, int bottom) override;
  void LowIntensity() override;
  void Blink(bool on) override;
  std::size_t ReadLine(unsigned char* buf, std::size_t cap) override;
  unsigned char ReadKey() override;
  bool ReadAnswer(unsigned char& key) override;
  bool ConsoleIsTerminal() const override { return terminal_; }
  void ShowStatus(Bytes text) override;
  void ConsoleToStandardError() override;
  int ParamCount() const override { return static_cast<int>(params_.size()); }
  Bytes Param(int index) const override;
  void Pause(int milliseconds) override;
  void SetEndHook(platform::EndHook hook) override { hook_ = hook; }
  void EndProgram(int code, bool runTimeError) override;
  int Open(Bytes dosName, platform::OpenMode mode, platform::FileHandle& handle) override;
  int Read(platform::FileHandle h, unsigned char* buf, std::size_t count,
           std::size_t& got) override;
  int Write(platform::FileHandle h, const unsigned char* buf, std::size_t count,
            std::size_t& written) override;
  int Size(platform::FileHandle h, std::int64_t& size) override;
  int Close(platform::FileHandle h) override;
  bool SameFile(Bytes dosNameA, Bytes dosNameB) override;
  // A temporary file "~TEMPn" in the target's folder; it takes over the
  // target's faults (limit and errors), as the same disk would.
  int CreateTempFile(Bytes dosName, platform::FileHandle& handle) override;
  int CommitTempFile(platform::FileHandle handle) override;
  void DiscardTempFile(platform::FileHandle handle) override;
  int OpenStandardInput(platform::FileHandle& handle) override;
  int OpenStandardOutput(platform::FileHandle& handle) override;
  bool IsStandardOutput(Bytes dosName) override;
  platform::FileKind Examine(Bytes dosName, std::int64_t& size) override;
  int ListFolder(Bytes dosName, std::vector<std::string>& names) override;
  int OpenScratch(platform::FileHandle& handle) override;
  bool IsRegularFile(platform::FileHandle h) override;
  int Rewind(platform::FileHandle h) override;
  // Scratch files open now, and the most any of them has held.
  int ScratchCount() const;
  std::size_t LargestScratch() const { return largestScratch_; }
  void CurrentDirectory(int drive, platform::DirText& dir) override;
  std::int64_t FreeBytes(Bytes dosName) override;
  bool MemoryAvailable(std::size_t bytes) override { return memoryAvailable_ && bytes > 0; }
  // The clock stands still: Monday, 4 January 2027, 09:30:05 UTC.
  platform::DateTime Now() override { return {2027, 1, 4, 1, 9, 30, 5}; }
  // No signals here: the thread is simply started.
  void WithSignalsHeld(void (*start)(void* context), void* context) override { start(context); }
  // The host's own loading, so that the tests write through the libraries
  // the program loads.
  platform::Library OpenLibrary(const char* fileName, std::string& reason) override;
  platform::LibraryFunction FindFunction(platform::Library library, const char* name,
                                         std::string& reason) override;

 private:
  struct OpenFile {
    std::string path;
    std::size_t position = 0;
    bool writable = false;
  };
  void CheckBreak();
  std::string Parent(const std::string& path) const;
  // 0 when a file may be created at path, else the DOS error.
  int CreationError(const std::string& path) const;
  void RemoveTempFiles();

  std::vector<std::string> params_;
  std::string input_;
  std::size_t inputPos_ = 0;
  std::size_t breakAt_ = std::string::npos;
  bool terminal_ = true;
  std::vector<std::string> statuses_;
  bool consoleOnStandardError_ = false;
  std::string standardOutputName_;
  bool breakPending_ = false;
  bool ending_ = false;
  std::string screen_;
  std::string log_;
  bool blinking_ = false;
  int pausedMs_ = 0;
  int pauseCount_ = 0;
  platform::EndHook hook_ = nullptr;
  std::map<char, Drive> drives_;
  char currentDrive_ = 'C';
  std::map<std::string, File> files_;
  std::map<std::string, std::string> links_;  // resolved name -> resolved target
  // A worker that writes a document reaches the files too. A fake made
  // anew in place of another keeps its own lock.
  struct Lock {
    Lock() = default;
    Lock(const Lock&) {}
    Lock& operator=(const Lock&) { return *this; }
    std::recursive_mutex mutex;
  };
  mutable Lock filesLock_;
  std::map<platform::FileHandle, OpenFile> open_;
  struct TempFile {
    std::string path;
    std::string target;
  };
  std::map<platform::FileHandle, TempFile> temps_;
  int tempCount_ = 0;
  platform::FileHandle nextHandle_ = 5;
  bool memoryAvailable_ = true;
  std::vector<std::string> fileLog_;
  int scratchSerial_ = 0;
  std::string scratchFolder_;  // of the last temporary output
  std::size_t largestScratch_ = 0;
};

}  // namespace talvo::testing

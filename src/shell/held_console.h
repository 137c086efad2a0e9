// The console of one file in a run over many: a platform laid over the
// installed one that holds back the lines the file's run writes (up to a
// bound, counting those past it), so that the run's report can show them
// under the file's name; every other operation goes straight through. A
// run-time error shows what was held before it is reported.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace talvo {

class HeldConsole final : public platform::Platform {
 public:
  static constexpr std::size_t kHeldBytes = 4096;

  // Lays itself over the platform installed now; name is what heads the
  // held lines should the program end while they are held.
  explicit HeldConsole(std::string heading);
  // Puts the platform under it back.
  ~HeldConsole() override;
  HeldConsole(const HeldConsole&) = delete;
  HeldConsole& operator=(const HeldConsole&) = delete;

  // The lines held, bells left out, but those that say only that the file's
  // run has begun; a line not ended yet counts as one.
  std::vector<std::string> Lines() const;
  // How many lines came past the bound and were not held.
  std::size_t LinesLeftOut() const { return leftOut_; }

  void Write(Bytes text) override;
  void EndLine() override;
  void ClearScreen() override { inner_.ClearScreen(); }
  void ClearWindow() override { inner_.ClearWindow(); }
  void SetWindow(int left, int top, int right, int bottom) override {
    inner_.SetWindow(left, top, right, bottom);
  }
  void LowIntensity() override { inner_.LowIntensity(); }
  void Blink(bool on) override { inner_.Blink(on); }
  std::size_t ReadLine(unsigned char* buf, std::size_t cap) override {
    return inner_.ReadLine(buf, cap);
  }
  unsigned char ReadKey() override { return inner_.ReadKey(); }
  bool ReadAnswer(unsigned char& key) override { return inner_.ReadAnswer(key); }
  bool ConsoleIsTerminal() const override { return inner_.ConsoleIsTerminal(); }
  void ShowStatus(Bytes text) override { inner_.ShowStatus(text); }
  void ConsoleToStandardError() override { inner_.ConsoleToStandardError(); }
  int ParamCount() const override { return inner_.ParamCount(); }
  Bytes Param(int index) const override { return inner_.Param(index); }
  void Pause(int milliseconds) override { inner_.Pause(milliseconds); }
  void SetEndHook(platform::EndHook hook) override { inner_.SetEndHook(hook); }
  void EndProgram(int code, bool runTimeError) override;
  int Open(Bytes dosName, platform::OpenMode mode, platform::FileHandle& handle) override {
    return inner_.Open(dosName, mode, handle);
  }
  int Read(platform::FileHandle h, unsigned char* buf, std::size_t count,
           std::size_t& got) override {
    return inner_.Read(h, buf, count, got);
  }
  int Write(platform::FileHandle h, const unsigned char* buf, std::size_t count,
            std::size_t& written) override {
    return inner_.Write(h, buf, count, written);
  }
  int Size(platform::FileHandle h, std::int64_t& size) override { return inner_.Size(h, size); }
  int Close(platform::FileHandle h) override { return inner_.Close(h); }
  bool SameFile(Bytes a, Bytes b) override { return inner_.SameFile(a, b); }
  int CreateTempFile(Bytes dosName, platform::FileHandle& handle) override {
    return inner_.CreateTempFile(dosName, handle);
  }
  int CommitTempFile(platform::FileHandle handle) override { return inner_.CommitTempFile(handle); }
  void DiscardTempFile(platform::FileHandle handle) override { inner_.DiscardTempFile(handle); }
  int OpenStandardInput(platform::FileHandle& handle) override {
    return inner_.OpenStandardInput(handle);
  }
  int OpenStandardOutput(platform::FileHandle& handle) override {
    return inner_.OpenStandardOutput(handle);
  }
  bool IsStandardOutput(Bytes dosName) override { return inner_.IsStandardOutput(dosName); }
  platform::FileKind Examine(Bytes dosName, std::int64_t& size) override {
    return inner_.Examine(dosName, size);
  }
  int ListFolder(Bytes dosName, std::vector<std::string>& names) override {
    return inner_.ListFolder(dosName, names);
  }
  int OpenScratch(platform::FileHandle& handle) override { return inner_.OpenScratch(handle); }
  bool IsRegularFile(platform::FileHandle h) override { return inner_.IsRegularFile(h); }
  int Rewind(platform::FileHandle h) override { return inner_.Rewind(h); }
  void CurrentDirectory(int drive, platform::DirText& dir) override {
    inner_.CurrentDirectory(drive, dir);
  }
  std::int64_t FreeBytes(Bytes dosName) override { return inner_.FreeBytes(dosName); }
  bool MemoryAvailable(std::size_t bytes) override { return inner_.MemoryAvailable(bytes); }
  platform::DateTime Now() override { return inner_.Now(); }
  void WithSignalsHeld(void (*start)(void* context), void* context) override {
    inner_.WithSignalsHeld(start, context);
  }
  platform::Library OpenLibrary(const char* fileName, std::string& reason) override {
    return inner_.OpenLibrary(fileName, reason);
  }
  platform::LibraryFunction FindFunction(platform::Library library, const char* name,
                                         std::string& reason) override {
    return inner_.FindFunction(library, name, reason);
  }

 private:
  platform::Platform& inner_;
  std::string heading_;
  std::vector<std::string> lines_;  // the lines ended
  std::string line_;                // the line being written
  std::size_t bytes_ = 0;           // held in lines_, a line end counted as one
  std::size_t leftOut_ = 0;
};

}  // namespace talvo

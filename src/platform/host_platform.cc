#include "platform/host_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host_calls.h"
#include "platform/host_clock.h"
#include "platform/host_files.h"
#include "platform/host_library.h"
#include "platform/host_signals.h"
#include "platform/host_terminal.h"

namespace talvo::platform {

namespace {

// TALVO_PAUSE_MS as a whole number of milliseconds; -1 when unset or not one.
int PauseFromEnvironment() {
  const char* text = std::getenv("TALVO_PAUSE_MS");
  if (text == nullptr || *text == '\0') return -1;
  long long ms = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return -1;
    ms = ms * 10 + (*p - '0');
    if (ms > INT_MAX) return -1;
  }
  return static_cast<int>(ms);
}

// The absolute working directory; empty when the host cannot tell it.
std::string WorkingDirectory() {
  std::vector<char> buf(4096);
  while (Retrying([&] { return getcwd(buf.data(), buf.size()); }) == nullptr) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  return buf[0] == '/' ? std::string(buf.data()) : std::string();
}

// Descriptors 0, 1 and 2 that the program was started without are opened
// on /dev/null, so that no file of the run takes their numbers: a document
// read as console input, or console lines written into an output.
void KeepStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one.
    Retrying([&] { return open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY); });
  }
}

class Host final : public Platform {
 public:
  Host(int argc, char** argv)
      : argc_(argc),
        argv_(argv),
        files_(WorkingDirectory()),
        terminal_(*this, RemoveTempFilesAtSignal) {}

  // --- Text console.
  void Write(Bytes text) override { terminal_.Write(text); }
  void EndLine() override { terminal_.EndLine(); }
  void ClearScreen() override { terminal_.ClearScreen(); }
  void ClearWindow() override { terminal_.ClearWindow(); }
  void SetWindow(int, int top, int, int bottom) override { terminal_.SetWindow(top, bottom); }
  void LowIntensity() override { terminal_.LowIntensity(); }
  void Blink(bool on) override { terminal_.Blink(on); }
  std::size_t ReadLine(unsigned char* buf, std::size_t cap) override {
    return terminal_.ReadLine(buf, cap);
  }
  unsigned char ReadKey() override { return terminal_.ReadKey(); }
  bool ReadAnswer(unsigned char& key) override { return terminal_.ReadAnswer(key); }
  bool ConsoleIsTerminal() const override { return terminal_.IsTerminal(); }
  void ShowStatus(Bytes text) override { terminal_.ShowStatus(text); }
  void ConsoleToStandardError() override { terminal_.ToStandardError(); }

  // --- Process.

  int ParamCount() const override { return argc_ > 1 ? argc_ - 1 : 0; }

  Bytes Param(int index) const override {
    if (index < 1 || index >= argc_) return {};
    return AsBytes(argv_[index]);
  }

  // A pause gives a reader at the screen time to read; a script or a log
  // has nobody waiting there, and a batch of runs would wait for each.
  void Pause(int milliseconds) override {
    terminal_.Flush();
    if (!terminal_.IsTerminal()) return;
    int fromEnv = PauseFromEnvironment();
    if (fromEnv >= 0) milliseconds = fromEnv;
    if (milliseconds <= 0) return;
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // The break key cuts the pause short; the program is ending anyway.
    Retrying([&] { return terminal_.BreakPending() ? 0 : nanosleep(&left, &left); });
  }

  void SetEndHook(EndHook hook) override { hook_ = hook; }

  void EndProgram(int code, bool runTimeError) override {
    if (!ending_) {
      ending_ = true;
      terminal_.BeginEnd();
      if (hook_ != nullptr) hook_(code, runTimeError);
    }
    Files([this] { files_.RemoveTempFiles(); });
    terminal_.Restore();
    std::fflush(nullptr);
    std::exit(code);
  }

  // --- Files, drives and directories. The console's held output is written
  // before a file is read or written, so that it shows as the work goes on
  // and in its order with a file that is the terminal itself.

  // A worker that writes a document touches the files too: its calls take
  // turns with the main thread's, and only the main thread acts on the
  // console.

  int Open(Bytes dosName, OpenMode mode, FileHandle& handle) override {
    return Files([&] { return files_.Open(dosName, mode, handle); });
  }
  int Read(FileHandle h, unsigned char* buf, std::size_t count, std::size_t& got) override {
    // A long conversion touches the console only at its end: the break is
    // acted on at the file reads too, so that Ctrl-C stops it at once (and
    // stops a run on an input that never ends).
    if (OnMainThread()) {
      terminal_.CheckBreak();
      terminal_.Flush();
    }
    return Files([&] { return files_.Read(h, buf, count, got); });
  }
  int Write(FileHandle h, const unsigned char* buf, std::size_t count,
            std::size_t& written) override {
    if (OnMainThread()) terminal_.Flush();
    return Files([&] { return files_.Write(h, buf, count, written); });
  }
  int Size(FileHandle h, std::int64_t& size) override {
    return Files([&] { return files_.Size(h, size); });
  }
  int Close(FileHandle h) override {
    return Files([&] { return files_.Close(h); });
  }
  bool SameFile(Bytes a, Bytes b) override {
    return Files([&] { return files_.SameFile(a, b); });
  }
  // A FIFO is written once a reader has opened it, as the shell's > waits
  // for one; the break key ends the wait. A run that begins another output
  // after one was put in place goes on as before: stoppable again.
  int CreateTempFile(Bytes dosName, FileHandle& handle) override {
    if (committed_) {
      committed_ = false;
      terminal_.SetWorkDone(false);
      sigprocmask(SIG_SETMASK, &beforeCommit_, nullptr);
    }
    terminal_.Flush();
    for (;;) {
      int err = Files([&] { return files_.CreateTempFile(dosName, handle); });
      if (err != dos::kNotReady || !Files([&] { return files_.IsFifo(dosName); })) return err;
      terminal_.CheckBreak();
      timespec wait{0, 10'000'000};
      nanosleep(&wait, nullptr);
    }
  }
  // The last point at which the break key or a signal stops the run: once
  // the file is in place the run has done its work, and it ends as a normal
  // one whatever comes, so that the exit code always tells whether the
  // output was replaced. The terminating signals are held (the console's
  // last lines are still written); the break key and a console that fails
  // change nothing. A console that fails before it fails the run here, as
  // it would have at its write.
  int CommitTempFile(FileHandle h) override {
    terminal_.CheckBreak();
    terminal_.Flush();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &TerminatingSignals(), &before);
    int err = Files([&] { return files_.CommitTempFile(h); });
    if (err != 0) {
      sigprocmask(SIG_SETMASK, &before, nullptr);
      return err;
    }
    if (!committed_) beforeCommit_ = before;
    committed_ = true;
    terminal_.SetWorkDone(true);
    return 0;
  }
  void DiscardTempFile(FileHandle h) override {
    Files([&] { files_.DiscardTempFile(h); });
  }
  int OpenStandardInput(FileHandle& handle) override {
    return Files([&] { return files_.OpenStandardInput(handle); });
  }
  int OpenStandardOutput(FileHandle& handle) override {
    return Files([&] { return files_.OpenStandardOutput(handle); });
  }
  bool IsStandardOutput(Bytes dosName) override {
    return Files([&] { return files_.IsStandardOutput(dosName); });
  }
  FileKind Examine(Bytes dosName, std::int64_t& size) override {
    return Files([&] { return files_.Examine(dosName, size); });
  }
  int ListFolder(Bytes dosName, std::vector<std::string>& names) override {
    return Files([&] { return files_.ListFolder(dosName, names); });
  }
  int OpenScratch(FileHandle& handle) override {
    return Files([&] { return files_.OpenScratch(handle); });
  }
  bool IsRegularFile(FileHandle h) override {
    return Files([&] { return files_.IsRegularFile(h); });
  }
  int Rewind(FileHandle h) override {
    return Files([&] { return files_.Rewind(h); });
  }

  void CurrentDirectory(int drive, DirText& dir) override {
    // Without a working directory no relative name means anything; going on
    // would put files where the user did not mean them.
    if (!Files([&] { return files_.CurrentDirectory(drive, dir); })) {
      RunTimeError(dos::kPathNotFound);
    }
  }
  std::int64_t FreeBytes(Bytes dosName) override {
    return Files([&] { return files_.FreeBytes(dosName); });
  }

  // --- Memory.

  bool MemoryAvailable(std::size_t bytes) override {
    if (bytes == 0) return false;
    void* p = std::malloc(bytes);
    if (p == nullptr) return false;
    std::free(p);
    return true;
  }

  DateTime Now() override { return HostNow(); }

  void WithSignalsHeld(void (*start)(void* context), void* context) override {
    OutsideSignalsHeld held;
    start(context);
  }
  Library OpenLibrary(const char* fileName, std::string& reason) override {
    return HostOpenLibrary(fileName, reason);
  }
  LibraryFunction FindFunction(Library library, const char* name, std::string& reason) override {
    return HostFindFunction(library, name, reason);
  }

 private:
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
  template <class Call>
  auto Files(Call call) -> decltype(call()) {
    std::lock_guard<std::mutex> lock(filesLock_);
    return call();
  }

  int argc_;
  char** argv_;
  const std::thread::id mainThread_ = std::this_thread::get_id();
  EndHook hook_ = nullptr;
  bool ending_ = false;
  bool committed_ = false;  // an output was put in place, and no other begun since
  sigset_t beforeCommit_{};
  std::mutex filesLock_;
  HostFiles files_;
  HostTerminal terminal_;
};

}  // namespace

Platform& HostPlatform(int argc, char** argv) {
  KeepStandardDescriptors();
  // Never destroyed: the program ends from inside its member functions.
  static Host* host = new Host(argc, argv);
  return *host;
}

}  // namespace talvo::platform

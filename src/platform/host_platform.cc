#include "platform/host_platform.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_clock.h"
#include "platform/host_files.h"
#include "platform/host_keys.h"
#include "textutil/ascii.h"

namespace talvo::platform {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBell = 0x07;
// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int kEscapeWaitMs = 50;

// Set by the SIGINT handler; the console acts on it at its next operation.
volatile sig_atomic_t gBreakPressed = 0;

void OnInterrupt(int) {
  gBreakPressed = 1;
}

// tcsetattr(), taken again when a signal interrupts it.
void SetModes(int fd, const termios& t) {
  while (tcsetattr(fd, TCSANOW, &t) != 0 && errno == EINTR) {
  }
}

// What the signal handlers need to give the terminal back and to take it
// again, kept where they can reach it without allocating.
struct TerminalRestore {
  char sequence[64] = {};  // gives the screen back: attributes, whole-screen scrolling
  std::size_t length = 0;
  char resume[64] = {};  // takes it again: the window, the cursor at its foot
  std::size_t resumeLength = 0;
  termios modes{};    // the user's own
  termios current{};  // the program's, as last set
  volatile sig_atomic_t haveCurrent = 0;
  volatile sig_atomic_t stopped = 0;
  int fd = -1;
};
TerminalRestore gRestore;

void GiveTerminalBack() {
  if (gRestore.length != 0) {
    ssize_t ignored = write(STDOUT_FILENO, gRestore.sequence, gRestore.length);
    (void)ignored;
  }
  if (gRestore.fd >= 0) SetModes(gRestore.fd, gRestore.modes);
}

// SIGTERM, SIGHUP, SIGQUIT: the temporary output goes, the terminal is given
// back as at any end, then the signal takes its usual course.
void OnTerminate(int sig) {
  RemoveTempFilesAtSignal();
  GiveTerminalBack();
  signal(sig, SIG_DFL);
  raise(sig);
}

// After a stop, in the foreground again: the program's modes, and its window
// when the stop had given the screen back.
void TakeTerminalAgain() {
  if (gRestore.fd < 0 || tcgetpgrp(gRestore.fd) != getpgrp()) return;
  if (gRestore.haveCurrent) SetModes(gRestore.fd, gRestore.current);
  if (gRestore.stopped && gRestore.resumeLength != 0) {
    ssize_t ignored = write(STDOUT_FILENO, gRestore.resume, gRestore.resumeLength);
    (void)ignored;
  }
  gRestore.stopped = 0;
}

void OnContinue(int) {
  int savedErrno = errno;
  TakeTerminalAgain();
  errno = savedErrno;
}

void OnStop(int);

void HandleStops() {
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
}

// Ctrl-Z: the terminal is given back, the program stops as it would without
// a handler, and takes the terminal again when it is continued (SIGCONT).
void OnStop(int) {
  int savedErrno = errno;
  GiveTerminalBack();
  gRestore.stopped = 1;
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Continued, or never stopped (an orphaned process group is not).
  HandleStops();
  TakeTerminalAgain();
  errno = savedErrno;
}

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
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  return buf[0] == '/' ? std::string(buf.data()) : std::string();
}

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

class Host final : public Platform {
 public:
  Host(int argc, char** argv) : argc_(argc), argv_(argv), files_(WorkingDirectory()) {
    ttyIn_ = isatty(STDIN_FILENO) == 1;
    ttyOut_ = isatty(STDOUT_FILENO) == 1;
    if (ttyOut_) {
      winsize ws{};
      int got = -1;
      while ((got = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws)) != 0 && errno == EINTR) {
      }
      if (got == 0 && ws.ws_row > 0) screenRows_ = ws.ws_row;
      winBottom_ = screenRows_;
    }
    // The terminal must not echo its own ^C: the console writes the one the
    // user sees. Switched off for the whole run, restored at the end.
    termFd_ = ttyIn_ ? STDIN_FILENO : ttyOut_ ? STDOUT_FILENO : -1;
    int got = -1;
    while (termFd_ >= 0 && (got = tcgetattr(termFd_, &saved_)) != 0 && errno == EINTR) {
    }
    if (termFd_ >= 0 && got == 0) {
      termiosSaved_ = true;
      lineMode_ = saved_;
      lineMode_.c_lflag &= static_cast<tcflag_t>(~ECHOCTL);
      lineMode_.c_lflag |= ICANON | ECHO | ISIG;
      keyMode_ = lineMode_;
      keyMode_.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      keyMode_.c_cc[VMIN] = 1;
      keyMode_.c_cc[VTIME] = 0;
      if (ttyIn_) {
        SetTermios(lineMode_);
      } else {
        termios quiet = saved_;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHOCTL);
        SetTermios(quiet);
      }
    }
    // No SA_RESTART: a read that is waiting when the break key comes returns.
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    // A closed console pipe is a failed write, not a silent death.
    signal(SIGPIPE, SIG_IGN);
    if (termiosSaved_) {
      gRestore.modes = saved_;
      gRestore.fd = termFd_;
    }
    NoteRestoreSequence();
    struct sigaction term {};
    term.sa_handler = OnTerminate;
    sigemptyset(&term.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &term, nullptr);
    if (termiosSaved_) {
      struct sigaction cont {};
      cont.sa_handler = OnContinue;
      sigemptyset(&cont.sa_mask);
      cont.sa_flags = SA_RESTART;
      sigaction(SIGCONT, &cont, nullptr);
      HandleStops();
    }
  }

  // --- Text console.

  // The bell sounds on a terminal only: in a log or a pipe it is a stray
  // control byte.
  void Write(Bytes text) override {
    CheckBreak();
    if (ttyOut_) return Emit(text.data(), text.size());
    std::size_t from = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != kBell) continue;
      Emit(text.data() + from, i - from);
      from = i + 1;
    }
  }

  void EndLine() override {
    CheckBreak();
    EmitLineEnd();
  }

  void ClearScreen() override {
    CheckBreak();
    if (!ttyOut_) return;
    styled_ = true;
    EmitText("\x1b[2J" + CursorTo(windowSet_ ? winTop_ : 1, 1));
  }

  void ClearWindow() override {
    CheckBreak();
    if (!ttyOut_) return;
    std::string seq;
    for (int row = winTop_; row <= winBottom_; ++row) seq += CursorTo(row, 1) + "\x1b[2K";
    seq += CursorTo(winTop_, 1);
    EmitText(seq);
  }

  // Rows only: a VT100 scrolling region always spans the full width.
  void SetWindow(int, int top, int, int bottom) override {
    CheckBreak();
    if (bottom > screenRows_) bottom = screenRows_;
    if (top < 1 || top >= bottom) return;
    winTop_ = top;
    winBottom_ = bottom;
    windowSet_ = true;
    NoteRestoreSequence();
    if (!ttyOut_) return;
    EmitText("\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r" + CursorTo(top, 1));
  }

  void LowIntensity() override {
    CheckBreak();
    if (!ttyOut_) return;
    styled_ = true;
    EmitText("\x1b[22m");
  }

  void Blink(bool on) override {
    CheckBreak();
    if (!ttyOut_) return;
    styled_ = true;
    EmitText(on ? "\x1b[5m" : "\x1b[25m");
  }

  std::size_t ReadLine(unsigned char* buf, std::size_t cap) override {
    CheckBreak();
    hasPendingKey_ = false;
    if (ttyIn_ && termiosSaved_) SetTermios(lineMode_);
    std::size_t kept = 0;
    bool any = false;
    bool crHeld = false;  // a CR is dropped when LF follows it
    auto keep = [&](unsigned char c) {
      if (kept < cap) buf[kept++] = c;
    };
    unsigned char c = 0;
    while (ReadByte(c)) {
      any = true;
      if (c == kLf) return kept;
      if (crHeld) keep(kCr);
      crHeld = c == kCr;
      if (!crHeld) keep(c);
    }
    if (!any) EndOfInput();
    if (crHeld) keep(kCr);
    return kept;
  }

  unsigned char ReadKey() override {
    CheckBreak();
    if (hasPendingKey_) {
      hasPendingKey_ = false;
      return pendingKey_;
    }
    bool keyMode = ttyIn_ && termiosSaved_;
    if (keyMode) SetTermios(keyMode_);
    unsigned char c = 0;
    bool ok = ReadByte(c);
    if (ok && ttyIn_ && c == kEsc) c = ReadEscapeSequence();
    if (keyMode) SetTermios(lineMode_);
    if (!ok) EndOfInput();
    return c;
  }

  // --- Process.

  int ParamCount() const override { return argc_ > 1 ? argc_ - 1 : 0; }

  Bytes Param(int index) const override {
    if (index < 1 || index >= argc_) return {};
    return AsBytes(argv_[index]);
  }

  // A pause gives a reader at the screen time to read; a script or a log
  // has nobody waiting there, and a batch of runs would wait for each.
  void Pause(int milliseconds) override {
    if (!ttyOut_) return;
    int fromEnv = PauseFromEnvironment();
    if (fromEnv >= 0) milliseconds = fromEnv;
    if (milliseconds <= 0) return;
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // The break key cuts the pause short; the program is ending anyway.
    while (nanosleep(&left, &left) != 0 && errno == EINTR && !gBreakPressed) {
    }
  }

  void SetEndHook(EndHook hook) override { hook_ = hook; }

  void EndProgram(int code, bool runTimeError) override {
    if (!ending_) {
      ending_ = true;
      if (hook_ != nullptr) hook_(code, runTimeError);
    }
    files_.RemoveTempFiles();
    RestoreConsole();
    std::fflush(nullptr);
    std::exit(code);
  }

  // --- Files, drives and directories.

  int Open(Bytes dosName, OpenMode mode, FileHandle& handle) override {
    return files_.Open(dosName, mode, handle);
  }
  int Read(FileHandle h, unsigned char* buf, std::size_t count, std::size_t& got) override {
    // A long conversion touches the console only at its end: the break is
    // acted on at the file reads too, so that Ctrl-C stops it at once (and
    // stops a run on an input that never ends).
    CheckBreak();
    return files_.Read(h, buf, count, got);
  }
  int Write(FileHandle h, const unsigned char* buf, std::size_t count,
            std::size_t& written) override {
    return files_.Write(h, buf, count, written);
  }
  int Size(FileHandle h, std::int32_t& size) override { return files_.Size(h, size); }
  int Close(FileHandle h) override { return files_.Close(h); }
  bool SameFile(Bytes a, Bytes b) override { return files_.SameFile(a, b); }
  int CreateTempFile(Bytes dosName, FileHandle& handle) override {
    return files_.CreateTempFile(dosName, handle);
  }
  // The last point at which the break key stops the run: once the file is
  // in place the run has done its work and ends as a normal one, so that
  // the exit code always tells whether the output was replaced.
  int CommitTempFile(FileHandle h) override {
    CheckBreak();
    int err = files_.CommitTempFile(h);
    if (err == 0) gBreakPressed = 0;
    return err;
  }
  int OpenScratch(FileHandle& handle) override { return files_.OpenScratch(handle); }
  int Rewind(FileHandle h) override { return files_.Rewind(h); }

  void CurrentDirectory(int drive, DirText& dir) override {
    // Without a working directory no relative name means anything; going on
    // would put files where the user did not mean them.
    if (!files_.CurrentDirectory(drive, dir)) RunTimeError(dos::kPathNotFound);
  }
  std::int32_t FreeBytes(Bytes dosName) override { return files_.FreeBytes(dosName); }

  // --- Memory.

  bool MemoryAvailable(std::size_t bytes) override {
    if (bytes == 0) return false;
    void* p = std::malloc(bytes);
    if (p == nullptr) return false;
    std::free(p);
    return true;
  }

  DateTime Now() override { return HostNow(); }

 private:
  // The modes are noted for the continue handler first, with the stop and
  // continue signals held off so that it never sees half of them.
  void SetTermios(const termios& t) {
    if (termFd_ < 0) return;
    sigset_t held, old;
    sigemptyset(&held);
    sigaddset(&held, SIGTSTP);
    sigaddset(&held, SIGCONT);
    sigprocmask(SIG_BLOCK, &held, &old);
    gRestore.current = t;
    gRestore.haveCurrent = 1;
    SetModes(termFd_, t);
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }

  // A pending break: waiting input goes, the console shows ^C, and the
  // program ends with 255 as an orderly end.
  void CheckBreak() {
    if (!gBreakPressed || ending_) return;
    gBreakPressed = 0;
    hasPendingKey_ = false;
    while (ttyIn_ && tcflush(STDIN_FILENO, TCIFLUSH) != 0 && errno == EINTR) {
    }
    // Written as the end begins: a console that cannot take it any more
    // changes nothing about how the program ends.
    quiet_ = true;
    EmitText("^C");
    EmitLineEnd();
    quiet_ = false;
    EndProgram(255, false);
  }

  // The end of console input: a keyboard never runs dry, so a prompt would
  // otherwise come back for ever.
  [[noreturn]] void EndOfInput() {
    EndLine();
    Exit(255);
  }

  // Waits until standard input is readable or the break key comes, without
  // losing a break that arrives just before the wait begins.
  void WaitForInput() {
    sigset_t interrupt, old;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &old);
    if (!gBreakPressed) {
      sigset_t during = old;
      sigdelset(&during, SIGINT);
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(STDIN_FILENO, &readable);
      pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, nullptr, &during);
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }

  // One byte of console input; false at its end.
  bool ReadByte(unsigned char& c) {
    for (;;) {
      CheckBreak();
      WaitForInput();
      CheckBreak();
      ssize_t n = read(STDIN_FILENO, &c, 1);
      if (n == 1) return true;
      if (n == 0) return false;
      if (errno == EINTR || errno == EAGAIN) continue;
      if (errno == EBADF) return false;  // no standard input at all
      RunTimeError(dos::kReadFault);
    }
  }

  // After an ESC from the keyboard: a key's sequence yields 0 now and its
  // code at the next ReadKey; an ESC alone is the Escape key.
  unsigned char ReadEscapeSequence() {
    unsigned char seq[16];
    std::size_t n = 0;
    while (n < sizeof seq && ByteWithin(kEscapeWaitMs, seq[n])) {
      ++n;
      if (n == 1 && seq[0] != '[' && seq[0] != 'O') {
        // ESC and a character (Alt and a key): both, one after the other.
        pendingKey_ = seq[0];
        hasPendingKey_ = true;
        return kEsc;
      }
      if (n >= 2 && EndsEscapeSequence(seq[0], seq[n - 1])) {
        pendingKey_ = KeyCodeOfEscapeSequence(Bytes(seq, n));
        hasPendingKey_ = true;
        return 0;
      }
    }
    if (n == 0) return kEsc;
    pendingKey_ = kUnknownKeyCode;
    hasPendingKey_ = true;
    return 0;
  }

  bool ByteWithin(int ms, unsigned char& c) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    return read(STDIN_FILENO, &c, 1) == 1;
  }

  // Console output. A failed write is a run-time error, except while the
  // program is ending, when there is nobody left to tell.
  void Emit(const unsigned char* data, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
      ssize_t w = write(STDOUT_FILENO, data + done, n - done);
      if (w > 0) {
        done += static_cast<std::size_t>(w);
        continue;
      }
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno == EAGAIN) {
        pollfd p{STDOUT_FILENO, POLLOUT, 0};
        poll(&p, 1, 1000);
        continue;
      }
      if (ending_ || quiet_) return;
      RunTimeError(dos::kWriteFault);
    }
  }

  void EmitText(std::string_view s) {
    Emit(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  }

  // A terminal gets CR LF, so that lines start at column 1 whatever its
  // output settings; a pipe gets the LF alone.
  void EmitLineEnd() { EmitText(ttyOut_ ? "\r\n" : "\n"); }

  // Leaves the user's terminal as it was: whole screen scrolling, plain
  // attributes, the cursor on a fresh line below the window, the saved modes.
  // The sequence that gives the terminal back: plain attributes, the whole
  // screen as scrolling region, the cursor below the window.
  std::string RestoreSequence() const {
    std::string seq = "\x1b[0m";
    if (windowSet_) seq += "\x1b[r" + CursorTo(winBottom_, 1) + "\r\n";
    return seq;
  }

  // Keeps the sequences where the signal handlers find them: the one that
  // gives the screen back and the one that takes the window again.
  void NoteRestoreSequence() {
    if (!ttyOut_) return;
    Note(RestoreSequence(), gRestore.sequence, gRestore.length);
    if (windowSet_) {
      Note("\x1b[" + std::to_string(winTop_) + ";" + std::to_string(winBottom_) + "r" +
               CursorTo(winBottom_, 1),
           gRestore.resume, gRestore.resumeLength);
    }
  }

  template <std::size_t N>
  static void Note(const std::string& seq, char (&to)[N], std::size_t& length) {
    length = 0;
    if (seq.size() > N) return;
    std::memcpy(to, seq.data(), seq.size());
    length = seq.size();
  }

  // A run that never touched the screen (--help, --version) leaves nothing
  // to give back but the modes.
  void RestoreConsole() {
    gRestore.haveCurrent = 0;  // a stop from here on leaves the user's modes
    gRestore.resumeLength = 0;
    if (ttyOut_ && (styled_ || windowSet_)) EmitText(RestoreSequence());
    while (termiosSaved_ && tcsetattr(termFd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
    }
  }

  int argc_;
  char** argv_;
  bool ttyIn_ = false;
  bool ttyOut_ = false;
  int termFd_ = -1;
  bool termiosSaved_ = false;
  termios saved_{};
  termios lineMode_{};
  termios keyMode_{};
  int screenRows_ = 25;
  int winTop_ = 1;
  int winBottom_ = 25;
  bool windowSet_ = false;
  bool styled_ = false;  // the screen cleared or an attribute set
  unsigned char pendingKey_ = 0;
  bool hasPendingKey_ = false;
  EndHook hook_ = nullptr;
  bool ending_ = false;
  bool quiet_ = false;  // console write failures ignored
  HostFiles files_;
};

}  // namespace

Platform& HostPlatform(int argc, char** argv) {
  // Never destroyed: the program ends from inside its member functions.
  static Host* host = new Host(argc, argv);
  return *host;
}

}  // namespace talvo::platform

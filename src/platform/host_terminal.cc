#include "platform/host_terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host_calls.h"
#include "platform/host_keys.h"
#include "platform/host_signals.h"
#include "textutil/ascii.h"

namespace talvo::platform {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBell = 0x07;
// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int kEscapeWaitMs = 50;

// Set by the SIGINT handler; the console acts on it at its next operation.
volatile sig_atomic_t gBreakPressed = 0;
// The break was typed while the terminal showed control keys as ^X itself:
// it has shown this one.
volatile sig_atomic_t gBreakShown = 0;

bool TerminalShowsControlKeys();

void OnInterrupt(int, siginfo_t* info, void*) {
  gBreakPressed = 1;
  // Sent by the terminal for a key, not by another process.
  gBreakShown = info != nullptr && info->si_code == SI_KERNEL && TerminalShowsControlKeys();
}

void SetModes(int fd, const termios& t) {
  Retrying([&] { return tcsetattr(fd, TCSANOW, &t); });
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
  int outFd = STDOUT_FILENO;  // where the console writes
};
TerminalRestore gRestore;

bool TerminalShowsControlKeys() {
  constexpr tcflag_t kShown = ECHO | ECHOCTL;
  return gRestore.haveCurrent && (gRestore.current.c_lflag & kShown) == kShown;
}

// Console output not yet written, where the handler of a terminating signal
// finds it. The program appends and then counts what it appended, so the
// handler sees only whole bytes.
struct HeldOutput {
  unsigned char data[32768];
  volatile sig_atomic_t length;
  volatile sig_atomic_t writing;  // the program is writing it out itself
};
HeldOutput gHeld;

void (*gAtTermination)() = nullptr;

// The held output, as far as the console takes it within a moment: a
// console that takes nothing more must not keep the signal from ending the
// program.
void ShowHeldOutputAtSignal() {
  if (gHeld.writing) return;
  const std::size_t n = static_cast<std::size_t>(gHeld.length);
  std::size_t done = 0;
  while (done < n) {
    pollfd p{gRestore.outFd, POLLOUT, 0};
    if (poll(&p, 1, 200) <= 0) break;
    const std::size_t chunk = n - done < 512 ? n - done : 512;
    ssize_t w = write(gRestore.outFd, gHeld.data + done, chunk);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
    } else if (w == 0 || errno != EINTR) {
      break;
    }
  }
  gHeld.length = 0;
}

void GiveTerminalBack() {
  std::size_t written = 0;
  if (gRestore.length != 0) WriteAll(gRestore.outFd, gRestore.sequence, gRestore.length, written);
  if (gRestore.fd >= 0) SetModes(gRestore.fd, gRestore.modes);
}

// What each terminating signal did before the program took it: the default
// action, or a handler a sanitizer put there.
struct sigaction gPrevious[NSIG];

// A terminating signal: the temporary files go, the console shows what it
// was given, the terminal is given back as at any end, then the signal
// takes its course as it would have without the program's handler, so the
// exit status says which signal ended the run.
void OnTerminate(int sig) {
  if (gAtTermination != nullptr) gAtTermination();
  ShowHeldOutputAtSignal();
  GiveTerminalBack();
  sigaction(sig, &gPrevious[sig], nullptr);
  // Held until the handler returns (a fault comes again at once).
  raise(sig);
}

// Room for the handler when the stack itself has overflowed.
alignas(16) unsigned char gSignalStack[1 << 16];

void HandleTerminatingSignals() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ours{};
    ours.ss_sp = gSignalStack;
    ours.ss_size = sizeof gSignalStack;
    sigaltstack(&ours, nullptr);
  }
  struct sigaction term {};
  term.sa_handler = OnTerminate;
  term.sa_mask = TerminatingSignals();
  for (int sig : {SIGINT, SIGTSTP, SIGCONT}) sigaddset(&term.sa_mask, sig);
  term.sa_flags = SA_ONSTACK;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&TerminatingSignals(), sig) != 1) continue;
    // One ignored when the program starts (nohup's hang-up) stays ignored.
    if (sigaction(sig, nullptr, &gPrevious[sig]) != 0 || gPrevious[sig].sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(sig, &term, nullptr);
  }
}

// After a stop, in the foreground again: the program's modes, and its window
// when the stop had given the screen back.
void TakeTerminalAgain() {
  if (gRestore.fd < 0 || tcgetpgrp(gRestore.fd) != getpgrp()) return;
  if (gRestore.haveCurrent) SetModes(gRestore.fd, gRestore.current);
  if (gRestore.stopped && gRestore.resumeLength != 0) {
    std::size_t written = 0;
    WriteAll(gRestore.outFd, gRestore.resume, gRestore.resumeLength, written);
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
// Output still held back is written after the continue, in its order.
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

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

template <std::size_t N>
void Note(const std::string& seq, char (&to)[N], std::size_t& length) {
  length = 0;
  if (seq.size() > N) return;
  std::memcpy(to, seq.data(), seq.size());
  length = seq.size();
}

}  // namespace

HostTerminal::HostTerminal(Platform& owner, void (*atTermination)()) : owner_(owner) {
  gAtTermination = atTermination;
  // No SA_RESTART: a read that is waiting when the break key comes returns.
  struct sigaction sa {};
  sa.sa_sigaction = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO;
  sigaction(SIGINT, &sa, nullptr);
  // A closed console pipe is a failed write, not a silent death.
  signal(SIGPIPE, SIG_IGN);
  HandleTerminatingSignals();
  TakeConsole(STDOUT_FILENO);
}

// The console writes to outFd: whether that and the standard input are a
// terminal, its size, and the modes the program needs on it.
void HostTerminal::TakeConsole(int outFd) {
  outFd_ = outFd;
  gRestore.outFd = outFd;
  ttyIn_ = isatty(STDIN_FILENO) == 1;
  ttyOut_ = isatty(outFd) == 1;
  screenRows_ = 25;
  screenColumns_ = 80;
  if (ttyOut_) {
    winsize ws{};
    if (Retrying([&] { return ioctl(outFd, TIOCGWINSZ, &ws); }) == 0) {
      if (ws.ws_row > 0) screenRows_ = ws.ws_row;
      if (ws.ws_col > 0) screenColumns_ = ws.ws_col;
    }
  }
  winBottom_ = screenRows_;
  // The terminal must not echo its own ^C: the console writes the one the
  // user sees. Switched off for the whole run, restored at the end.
  termFd_ = ttyIn_ ? STDIN_FILENO : ttyOut_ ? outFd : -1;
  if (termFd_ >= 0 && Retrying([&] { return tcgetattr(termFd_, &saved_); }) == 0) {
    termiosSaved_ = true;
    lineMode_ = saved_;
    lineMode_.c_lflag &= static_cast<tcflag_t>(~ECHOCTL);
    lineMode_.c_lflag |= ICANON | ECHO | ISIG;
    // While a line is typed the terminal shows a control key as ^X: typed or
    // pasted, it cannot act on the terminal.
    typingMode_ = lineMode_;
    typingMode_.c_lflag |= ECHOCTL;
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
  if (termiosSaved_) {
    gRestore.modes = saved_;
    gRestore.fd = termFd_;
    struct sigaction cont {};
    cont.sa_handler = OnContinue;
    sigemptyset(&cont.sa_mask);
    cont.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &cont, nullptr);
    HandleStops();
  }
  NoteRestoreSequence();
}

void HostTerminal::ToStandardError() {
  // What is held goes where it was written; the modes taken for the
  // standard output go back before those of the standard error are taken.
  Flush();
  if (termiosSaved_) Retrying([&] { return tcsetattr(termFd_, TCSADRAIN, &saved_); });
  termiosSaved_ = false;
  gRestore.haveCurrent = 0;
  gRestore.fd = -1;
  TakeConsole(STDERR_FILENO);
}

// The bell sounds on a terminal only: in a log or a pipe it is a stray
// control byte.
void HostTerminal::Write(Bytes text) {
  CheckBreak();
  ClearStatus();
  if (ttyOut_) return Emit(text.data(), text.size());
  std::size_t from = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != kBell) continue;
    Emit(text.data() + from, i - from);
    from = i + 1;
  }
}

void HostTerminal::EndLine() {
  CheckBreak();
  ClearStatus();
  EmitLineEnd();
}

void HostTerminal::ClearScreen() {
  CheckBreak();
  ClearStatus();
  if (!ttyOut_) return;
  styled_ = true;
  EmitText("\x1b[2J" + CursorTo(windowSet_ ? winTop_ : 1, 1));
}

void HostTerminal::ClearWindow() {
  CheckBreak();
  ClearStatus();
  if (!ttyOut_) return;
  std::string seq;
  for (int row = winTop_; row <= winBottom_; ++row) seq += CursorTo(row, 1) + "\x1b[2K";
  seq += CursorTo(winTop_, 1);
  EmitText(seq);
}

void HostTerminal::SetWindow(int top, int bottom) {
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

void HostTerminal::LowIntensity() {
  CheckBreak();
  ClearStatus();
  if (!ttyOut_) return;
  styled_ = true;
  EmitText("\x1b[22m");
}

void HostTerminal::Blink(bool on) {
  CheckBreak();
  ClearStatus();
  if (!ttyOut_) return;
  styled_ = true;
  EmitText(on ? "\x1b[5m" : "\x1b[25m");
}

std::size_t HostTerminal::ReadLine(unsigned char* buf, std::size_t cap) {
  CheckBreak();
  hasPendingKey_ = false;
  // The typing mode is set before the prompt shows: a key typed as soon as
  // it appears is echoed as ^X too.
  const bool typing = ttyIn_ && termiosSaved_;
  if (typing) SetTermios(typingMode_);
  Flush();
  std::size_t kept = ReadTypedLine(buf, cap);
  if (typing) SetTermios(lineMode_);
  return kept;
}

std::size_t HostTerminal::ReadTypedLine(unsigned char* buf, std::size_t cap) {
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

unsigned char HostTerminal::ReadKey() {
  unsigned char c = 0;
  if (!ReadKeyOrEnd(c)) EndOfInput();
  return c;
}

bool HostTerminal::ReadKeyOrEnd(unsigned char& c) {
  CheckBreak();
  if (hasPendingKey_) {
    Flush();
    hasPendingKey_ = false;
    c = pendingKey_;
    return true;
  }
  // As for a line: the mode first, then the question, so that a key typed
  // as soon as it shows is not echoed.
  bool keyMode = ttyIn_ && termiosSaved_;
  if (keyMode) SetTermios(keyMode_);
  Flush();
  bool ok = ReadByte(c);
  if (ok && ttyIn_ && c == kEsc) c = ReadEscapeSequence();
  if (keyMode) SetTermios(lineMode_);
  return ok;
}

// Answers that do not come from a keyboard come a line each: the line ends
// between them are no keys.
bool HostTerminal::ReadAnswer(unsigned char& key) {
  if (ttyIn_) return ReadKeyOrEnd(key);
  CheckBreak();
  Flush();
  do {
    if (!ReadByte(key)) return false;
  } while (key == kCr || key == kLf);
  return true;
}

// On a terminal: the line in place, cut to the screen's width (at the start
// of a character, as the text is UTF-8 where it is not ASCII).
void HostTerminal::ShowStatus(Bytes text) {
  CheckBreak();
  if (!ttyOut_) return;
  std::size_t fits = screenColumns_ > 1 ? static_cast<std::size_t>(screenColumns_ - 1) : 0;
  if (text.size() > fits) {
    while (fits > 0 && (text[fits] & 0xC0) == 0x80) --fits;
    text = text.first(fits);
  }
  std::string line = "\r";
  line.append(reinterpret_cast<const char*>(text.data()), text.size());
  line += "\x1b[K";
  EmitText(line);
  statusShown_ = true;
}

// The line in place goes before anything else is written.
void HostTerminal::ClearStatus() {
  if (!statusShown_) return;
  statusShown_ = false;
  EmitText("\r\x1b[K", 4);
}

void HostTerminal::Flush() {
  const std::size_t n = static_cast<std::size_t>(gHeld.length);
  if (n == 0) return;
  gHeld.writing = 1;
  std::size_t written = 0;
  const int err = WriteAll(outFd_, gHeld.data, n, written);
  gHeld.length = 0;
  gHeld.writing = 0;
  // A failed write is a run-time error, except while the program is ending,
  // when there is nobody left to tell.
  if (err != 0 && !ending_ && !quiet_ && !workDone_) owner_.RunTimeError(dos::kWriteFault);
}

// A pending break: waiting input goes, the console shows ^C, and the
// program ends with 255 as an orderly end.
void HostTerminal::CheckBreak() {
  if (!gBreakPressed || ending_ || workDone_) return;
  gBreakPressed = 0;
  hasPendingKey_ = false;
  if (ttyIn_) Retrying([] { return tcflush(STDIN_FILENO, TCIFLUSH); });
  // Written as the end begins: a console that cannot take it any more
  // changes nothing about how the program ends.
  quiet_ = true;
  ClearStatus();
  if (!gBreakShown || !ttyOut_) EmitText("^C", 2);
  EmitLineEnd();
  quiet_ = false;
  owner_.EndProgram(255, false);
}

bool HostTerminal::BreakPending() const {
  return gBreakPressed != 0;
}

void HostTerminal::SetWorkDone(bool done) {
  workDone_ = done;
  gBreakPressed = 0;
}

// A run that never touched the screen (--help, --version) leaves nothing
// to give back but the modes.
void HostTerminal::Restore() {
  gRestore.haveCurrent = 0;  // a stop from here on leaves the user's modes
  gRestore.resumeLength = 0;
  ClearStatus();
  if (ttyOut_ && (styled_ || windowSet_)) EmitText(RestoreSequence());
  Flush();
  if (termiosSaved_) Retrying([&] { return tcsetattr(termFd_, TCSADRAIN, &saved_); });
}

// The modes are noted for the continue handler first, with the stop and
// continue signals held off so that it never sees half of them.
void HostTerminal::SetTermios(const termios& t) {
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

// The end of console input: a keyboard never runs dry, so a prompt would
// otherwise come back for ever.
void HostTerminal::EndOfInput() {
  EndLine();
  owner_.Exit(255);
}

// Waits until standard input is readable or the break key comes, without
// losing a break that arrives just before the wait begins.
void HostTerminal::WaitForInput() {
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

// One byte of console input; false at its end. An interrupted read goes
// round again, past the break check.
bool HostTerminal::ReadByte(unsigned char& c) {
  for (;;) {
    CheckBreak();
    WaitForInput();
    CheckBreak();
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return true;
    if (n == 0) return false;
    if (errno == EINTR || errno == EAGAIN) continue;
    if (errno == EBADF) return false;  // no standard input at all
    owner_.RunTimeError(dos::kReadFault);
  }
}

// After an ESC from the keyboard: a key's sequence yields 0 now and its
// code at the next ReadKey; an ESC alone is the Escape key.
unsigned char HostTerminal::ReadEscapeSequence() {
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

bool HostTerminal::ByteWithin(int ms, unsigned char& c) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return false;
  return Retrying([&] { return read(STDIN_FILENO, &c, 1); }) == 1;
}

// Console output is held back and written in blocks.
void HostTerminal::Emit(const unsigned char* data, std::size_t n) {
  std::size_t held = static_cast<std::size_t>(gHeld.length);
  if (n > sizeof gHeld.data - held) {
    Flush();
    held = static_cast<std::size_t>(gHeld.length);
  }
  if (n > sizeof gHeld.data - held) return Send(data, n);
  std::memcpy(gHeld.data + held, data, n);
  gHeld.length = static_cast<sig_atomic_t>(held + n);
}

// Straight to the console, for a text larger than what is held back.
void HostTerminal::Send(const unsigned char* data, std::size_t n) {
  std::size_t written = 0;
  if (WriteAll(outFd_, data, n, written) != 0 && !ending_ && !quiet_ && !workDone_) {
    owner_.RunTimeError(dos::kWriteFault);
  }
}

void HostTerminal::EmitText(const char* text, std::size_t n) {
  Emit(reinterpret_cast<const unsigned char*>(text), n);
}

// A terminal gets CR LF, so that lines start at column 1 whatever its
// output settings; a pipe gets the LF alone.
void HostTerminal::EmitLineEnd() {
  if (ttyOut_) return EmitText("\r\n", 2);
  EmitText("\n", 1);
}

// The sequence that gives the terminal back: plain attributes, the whole
// screen as scrolling region, the cursor below the window.
std::string HostTerminal::RestoreSequence() const {
  std::string seq = "\x1b[0m";
  if (windowSet_) seq += "\x1b[r" + CursorTo(winBottom_, 1) + "\r\n";
  return seq;
}

// Keeps the sequences where the signal handlers find them: the one that
// gives the screen back and the one that takes the window again.
void HostTerminal::NoteRestoreSequence() {
  if (!ttyOut_) return;
  Note(RestoreSequence(), gRestore.sequence, gRestore.length);
  if (windowSet_) {
    Note("\x1b[" + std::to_string(winTop_) + ";" + std::to_string(winBottom_) + "r" +
             CursorTo(winBottom_, 1),
         gRestore.resume, gRestore.resumeLength);
  }
}

}  // namespace talvo::platform

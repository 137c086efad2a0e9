#include "run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace talvo::e2e {

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

int StatusCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// In the child: the folder, the environment, the program. Only calls that
// are safe after fork in a threaded parent would be stricter; the tests run
// single-threaded.
[[noreturn]] void ExecIn(const std::vector<std::string>& argv, const std::string& dir,
                         const RunOptions& options) {
  // Every signal as a shell leaves it to a program it starts: its default
  // action, none held (a test runner, or a harness in a scripting
  // language, may have left one ignored).
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // No core file may appear in the folder under test (SIGQUIT makes one).
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (options.fileSizeLimit >= 0) {
    // Ignored, the signal turns into a failed write, as a full disk gives.
    signal(SIGXFSZ, SIG_IGN);
    rlim_t limit = static_cast<rlim_t>(options.fileSizeLimit);
    rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
  }
  if (chdir(dir.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// Waits until the child has replaced itself with the program (the write
// end, close-on-exec, is then closed), so that a signal the test sends
// reaches the program and never the test binary's own image with its
// handlers, between fork and exec.
void WaitForExec(int ready[2]) {
  close(ready[1]);
  char c;
  while (read(ready[0], &c, 1) < 0 && errno == EINTR) {
  }
  close(ready[0]);
}

// Waits for pid until the deadline; kills it when the time is up.
int WaitUntil(int pid, Clock::time_point deadline) {
  int status = 0;
  for (;;) {
    int r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return StatusCode(status);
    if (r < 0 && errno != EINTR) return -1;
    if (MsLeft(deadline) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return StatusCode(status);
    }
    usleep(2000);
  }
}

}  // namespace

std::string DosFormOf(const std::string& hostPath) {
  std::string dos = "C:" + std::filesystem::canonical(hostPath).string();
  for (char& c : dos) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return dos;
}

std::string WithFolder(std::string text, const std::string& dir) {
  const std::string dos = DosFormOf(dir);
  for (std::size_t at = text.find("{DIR}"); at != std::string::npos;
       at = text.find("{DIR}", at + dos.size())) {
    text.replace(at, 5, dos);
  }
  return text;
}

std::string TalvoBinary() {
  return TALVO_BINARY;
}
std::string SourceDir() {
  return TALVO_SOURCE_DIR;
}

RunResult RunCommand(const std::vector<std::string>& argv, const std::string& dir,
                     const RunOptions& options) {
  RunResult result;
  // A child that stops reading must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return result;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return result;
  }
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    return result;
  }
  int pid = fork();
  if (pid == 0) {
    close(ready[0]);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    setsid();  // away from the test's terminal
    ExecIn(argv, dir, options);
  }
  WaitForExec(ready);
  close(in[0]);
  close(out[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    return result;
  }

  auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
  std::size_t sent = 0;
  int toChild = in[1];
  if (options.input.empty()) {
    close(toChild);
    toChild = -1;
  } else {
    fcntl(toChild, F_SETFL, O_NONBLOCK);
  }
  char buf[4096];
  bool open = true;
  auto signalAt = Clock::now() + std::chrono::microseconds(options.signalAfterUs);
  bool signalDue = options.signal != 0;
  while (open && MsLeft(deadline) > 0) {
    int wait = MsLeft(deadline);
    if (signalDue) {
      if (Clock::now() >= signalAt) {
        kill(pid, options.signal);
        signalDue = false;
      } else {
        wait = std::min(wait, MsLeft(signalAt));  // the last part of a millisecond spins
      }
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {toChild, POLLOUT, 0}};
    if (poll(fds, toChild >= 0 ? 2 : 1, wait) < 0 && errno != EINTR) break;
    if (toChild >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(toChild, options.input.data() + sent, options.input.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN) || sent == options.input.size()) {
        close(toChild);
        toChild = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n > 0) {
        result.output.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        open = false;
      }
    }
  }
  if (toChild >= 0) close(toChild);
  close(out[0]);
  result.exitCode = WaitUntil(pid, deadline);
  return result;
}

RunResult RunTalvo(const std::vector<std::string>& args, const std::string& dir,
                   const RunOptions& options) {
  std::vector<std::string> argv = {TalvoBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(argv, dir, options);
}

TerminalRun::TerminalRun(const std::vector<std::string>& args, const std::string& dir,
                         const RunOptions& options) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  int pid = forkpty(&master_, nullptr, nullptr, &size);
  if (pid == 0) {
    close(ready[0]);
    std::vector<std::string> argv = {TalvoBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions child = options;
    child.env.emplace("TERM", "xterm");
    if (!options.asJob) ExecIn(argv, dir, child);
    // A shell's part: the job gets a process group of its own in the
    // foreground, so that a stop is not discarded as in an orphaned group.
    signal(SIGTTOU, SIG_IGN);
    int job = fork();
    if (job == 0) {
      setpgid(0, 0);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      ExecIn(argv, dir, child);
    }
    close(ready[1]);
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(StatusCode(status));
  }
  WaitForExec(ready);
  pid_ = pid;
}

TerminalRun::~TerminalRun() {
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
}

void TerminalRun::Drain(int timeoutMs) {
  if (master_ < 0) return;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    int r = poll(&p, 1, MsLeft(deadline));
    if (r <= 0) return;
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return;  // EIO once the program has gone and all is read
    output_.append(buf, static_cast<std::size_t>(n));
    timeoutMs = 0;
    deadline = Clock::now();
  }
}

bool TerminalRun::WaitFor(const std::string& text, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (output_.find(text) != std::string::npos) return true;
    int left = MsLeft(deadline);
    if (left == 0) return false;
    Drain(std::min(left, 50));
  }
}

bool TerminalRun::WaitForKeyMode(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const unsigned long modes = LocalModes();
    if (modes != 0 && (modes & (ECHO | ICANON)) == 0) return true;
    int left = MsLeft(deadline);
    if (left == 0) return false;
    Drain(std::min(left, 10));
  }
}

void TerminalRun::Type(const std::string& bytes) {
  std::size_t done = 0;
  while (master_ >= 0 && done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      return;
    }
  }
}

void TerminalRun::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

void TerminalRun::SignalForeground(int sig) {
  pid_t group = master_ >= 0 ? tcgetpgrp(master_) : -1;
  if (group > 0) kill(-group, sig);
}

void TerminalRun::Interrupt() {
  termios t{};
  char intr = 0x03;
  if (master_ >= 0 && tcgetattr(master_, &t) == 0 && t.c_cc[VINTR] != 0) {
    intr = static_cast<char>(t.c_cc[VINTR]);
  }
  Type(std::string(1, intr));
}

int TerminalRun::Wait(int timeoutMs) {
  if (status_ != -1 || pid_ <= 0) return status_;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    Drain(10);
    int r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      status_ = StatusCode(status);
      break;
    }
    if (MsLeft(deadline) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      status_ = StatusCode(status);
      break;
    }
  }
  Drain(50);  // what the program wrote just before it ended
  return status_;
}

unsigned long TerminalRun::LocalModes() const {
  termios t{};
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return 0;
  return t.c_lflag;
}

const std::string& TerminalRun::Output() {
  Drain(0);
  return output_;
}

}  // namespace talvo::e2e

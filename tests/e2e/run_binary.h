// End-to-end test support: a fresh temporary folder, the real talvo binary
// (or any other command) run in it with its console on a pipe or on a
// pseudo-terminal.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace talvo::e2e {

using testing::TempDir;

struct RunResult {
  int exitCode = -1;   // the exit status; 128 + signal when killed by one
  std::string output;  // stdout and stderr as the console showed them
};

struct RunOptions {
  std::string input;  // fed to standard input, which is then closed
  std::map<std::string, std::string> env = {{"TALVO_PAUSE_MS", "0"}};
  int timeoutMs = 20000;
  // The largest file the program may write, in bytes (writing past it fails
  // as on a full disk); -1: no limit.
  long fileSizeLimit = -1;
  // On a terminal: the program runs as a job of its own process group under
  // a small parent, as a shell starts it, so that Ctrl-Z can stop it.
  bool asJob = false;
  // On a pipe: this signal is sent to the program so many microseconds
  // after it was started; 0: none.
  int signal = 0;
  long signalAfterUs = 0;
};

// The talvo binary under test.
std::string TalvoBinary();
// The source tree (examples/ and the like).
std::string SourceDir();

// The DOS form the program shows of a host path: C: and the path with its
// links resolved, upper-cased, with \ between its parts.
std::string DosFormOf(const std::string& hostPath);
// text with each {DIR} replaced by the DOS form of dir: what the program
// shows of names in the folder of a run.
std::string WithFolder(std::string text, const std::string& dir);

// Runs argv[0] with argv in dir, console on a pipe.
RunResult RunCommand(const std::vector<std::string>& argv, const std::string& dir,
                     const RunOptions& options = {});
// Runs talvo with args in dir, console on a pipe.
RunResult RunTalvo(const std::vector<std::string>& args, const std::string& dir,
                   const RunOptions& options = {});

// talvo on a pseudo-terminal of 80 by 25: keys are typed with Type, the
// screen is read back as the terminal's raw output.
class TerminalRun {
 public:
  // The options' env, fileSizeLimit and asJob apply; input and timeoutMs do not.
  TerminalRun(const std::vector<std::string>& args, const std::string& dir,
              const RunOptions& options = {});
  ~TerminalRun();
  // Waits until the raw output contains text (or times out); true if found.
  bool WaitFor(const std::string& text, int timeoutMs = 5000);
  // Waits until the program reads single keys: the terminal is then out of
  // canonical mode and does not echo. A key typed earlier would meet the
  // line mode's echo.
  bool WaitForKeyMode(int timeoutMs = 5000);
  void Type(const std::string& bytes);
  // Sends the terminal's interrupt character (Ctrl-C).
  void Interrupt();
  // Sends a signal to the program, as another process would.
  void Signal(int sig);
  // Sends a signal to the terminal's foreground process group (a job).
  void SignalForeground(int sig);
  // Waits for the program to end; its exit status.
  int Wait(int timeoutMs = 10000);
  const std::string& Output();
  // The terminal's local modes (termios c_lflag) as the program has set or
  // left them; 0 when they cannot be read.
  unsigned long LocalModes() const;

 private:
  void Drain(int timeoutMs);
  int master_ = -1;
  int pid_ = -1;
  int status_ = -1;
  std::string output_;
};

}  // namespace talvo::e2e

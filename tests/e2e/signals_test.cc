// Every signal that ends the program, at a random point of a long
// conversion over an older output, on a pipe and on a terminal: the old
// output is kept (the run ended by the signal) or the new one is complete
// (exit 0), nothing else is left in the folder or in TMPDIR, and the
// terminal is given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "end_state.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Each signal whose default action ends a process and that a program can
// catch, but SIGINT (the break key, tested on its own) and SIGPIPE (which
// the program ignores). Under the sanitizers, four of the real-time
// signals stand for all of them.
std::vector<int> TerminatingSignals() {
  std::vector<int> sigs = {SIGHUP,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,  SIGVTALRM,
                           SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGSYS,  SIGTRAP,  SIGABRT,
                           SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV, SIGPWR,  SIGSTKFLT};
  if (UnderSanitizers()) {
    for (int sig : {SIGRTMIN, SIGRTMIN + 1, (SIGRTMIN + SIGRTMAX) / 2, SIGRTMAX}) {
      sigs.push_back(sig);
    }
    return sigs;
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigs.push_back(sig);
  return sigs;
}

const std::vector<std::string> kArgs = {"1",     "in.pco", "out.wp", "/XR=42",
                                        "/XI=N", "/IH=N",  "/ST=1"};

struct Outcomes {
  int runs = 0;
  int ended = 0;     // by the signal, the old output kept
  int complete = 0;  // exit 0, the new output in place
};

class SignalTable : public ::testing::Test {
 protected:
  void SetUp() override {
    outline_ = MakeLongOutline(false);
    master_.Write("in.pco", outline_.input);
    options_.env["TMPDIR"] = tmp_.path();
    // A sanitizer's own handlers would turn a fault signal into its report.
    options_.env["ASAN_OPTIONS"] =
        "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
  }

  // A fresh folder with the long input (a link to one copy) and an older
  // output.
  void Prepare(const TempDir& dir) {
    ASSERT_EQ(link(master_.At("in.pco").c_str(), dir.At("in.pco").c_str()), 0);
    WriteOldOutput(dir, "out.wp");
  }

  // What the folder and TMPDIR hold after a run that ended with code.
  // shown is what the console showed, for a failure's message.
  void Check(const TempDir& dir, const Snapshot& before, int code, int sig, Outcomes& counts,
             const std::string& shown) {
    SCOPED_TRACE("the console showed, at its end: " +
                 shown.substr(shown.size() > 2000 ? shown.size() - 2000 : 0));
    ++counts.runs;
    if (code == 0) {
      ++counts.complete;
      ExpectOnlyOutputChanged(before, TakeSnapshot(dir), "out.wp");
      const std::string out = dir.Read("out.wp");
      EXPECT_EQ(out.size(), outline_.document.size());
      EXPECT_TRUE(out == outline_.document) << "the new output is not the whole document";
    } else {
      ++counts.ended;
      EXPECT_EQ(code, 128 + sig);
      EXPECT_EQ(TakeSnapshot(dir), before);
    }
    EXPECT_TRUE(tmp_.List().empty());
  }

  // How long an undisturbed run takes, in microseconds.
  long TimeOneRun(bool onTerminal) {
    TempDir dir;
    Prepare(dir);
    auto start = Clock::now();
    if (onTerminal) {
      TerminalRun run(kArgs, dir.path(), options_);
      EXPECT_EQ(run.Wait(), 0);
    } else {
      EXPECT_EQ(RunTalvo(kArgs, dir.path(), options_).exitCode, 0);
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  }

  LongOutline outline_;
  TempDir master_, tmp_;
  RunOptions options_;
};

TEST_F(SignalTable, EverySignalKeepsTheOldOutputOrEndsWithTheNewOneWhole) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  Outcomes onPipe, onTerminal;
  for (bool terminal : {false, true}) {
    // A point anywhere in the run, now and then just after its end.
    const long span = TimeOneRun(terminal) * 11 / 10;
    std::uniform_int_distribution<long> when(0, span);
    for (int sig : TerminatingSignals()) {
      SCOPED_TRACE(std::string(terminal ? "terminal, " : "pipe, ") + strsignal(sig));
      TempDir dir;
      Prepare(dir);
      if (HasFatalFailure()) return;
      const Snapshot before = TakeSnapshot(dir);
      const long at = when(random);
      if (terminal) {
        TerminalRun run(kArgs, dir.path(), options_);
        std::this_thread::sleep_for(std::chrono::microseconds(at));
        run.Signal(sig);
        const int code = run.Wait();
        Check(dir, before, code, sig, onTerminal, run.Output());
        // Given back also when the signal came before the window was set.
        if (run.Output().find("\x1b[10;25r") != std::string::npos) {
          EXPECT_TRUE(TerminalLeftUsable(run));
        }
        for (unsigned long mode : {ICANON, ECHO, ISIG, ECHOCTL}) {
          EXPECT_NE(run.LocalModes() & mode, 0u) << "a terminal mode was not given back";
        }
      } else {
        RunOptions options = options_;
        options.signal = sig;
        options.signalAfterUs = at;
        const RunResult r = RunTalvo(kArgs, dir.path(), options);
        Check(dir, before, r.exitCode, sig, onPipe, r.output);
      }
    }
  }
  std::cout << "signal table: on a pipe " << onPipe.runs << " runs, " << onPipe.ended
            << " ended by the signal with the old output, " << onPipe.complete
            << " complete with 0; on a terminal " << onTerminal.runs << " runs, "
            << onTerminal.ended << " ended by the signal, " << onTerminal.complete << " complete\n";
}

}  // namespace
}  // namespace talvo::e2e

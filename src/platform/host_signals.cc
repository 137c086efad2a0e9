#include "platform/host_signals.h"

#include <initializer_list>

namespace talvo::platform {

namespace {

struct Terminating {
  Terminating() {
    sigemptyset(&set);
    for (int sig :
         {SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
          SIGIO, SIGSYS, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV}) {
      sigaddset(&set, sig);
    }
#ifdef SIGPWR
    sigaddset(&set, SIGPWR);
#endif
#ifdef SIGSTKFLT
    sigaddset(&set, SIGSTKFLT);
#endif
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
#endif
  }
  sigset_t set;
};

}  // namespace

const sigset_t& TerminatingSignals() {
  // Made at the first call, before any handler is installed.
  static const Terminating terminating;
  return terminating.set;
}

TerminatingSignalsHeld::TerminatingSignalsHeld() {
  sigprocmask(SIG_BLOCK, &TerminatingSignals(), &old_);
}

TerminatingSignalsHeld::~TerminatingSignalsHeld() {
  sigprocmask(SIG_SETMASK, &old_, nullptr);
}

OutsideSignalsHeld::OutsideSignalsHeld() {
  sigset_t outside;
  sigfillset(&outside);
  // A fault is sent to the thread that made it, whose handler must run: a
  // fault held off ends the process at once, the temporary files left.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&outside, sig);
  }
  pthread_sigmask(SIG_BLOCK, &outside, &old_);
}

OutsideSignalsHeld::~OutsideSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace talvo::platform

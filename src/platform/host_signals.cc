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

}  // namespace talvo::platform

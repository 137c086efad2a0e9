// The signals that end the program from outside: which they are, and
// holding them off while the files are in a state that a handler must not
// see half made.
#pragma once

#include <signal.h>

namespace talvo::platform {

// Every signal whose default action ends the process and that a handler can
// catch, but SIGINT (the break key) and SIGPIPE (ignored: a closed console
// pipe is a failed write). Safe in a signal handler.
const sigset_t& TerminatingSignals();

// The terminating signals held off for the life of the object.
class TerminatingSignalsHeld {
 public:
  TerminatingSignalsHeld();
  ~TerminatingSignalsHeld();
  TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
  TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Every signal but a fault of the thread's own (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP, SIGSYS, SIGABRT) held off the calling thread for the
// life of the object; a thread started meanwhile inherits them held.
class OutsideSignalsHeld {
 public:
  OutsideSignalsHeld();
  ~OutsideSignalsHeld();
  OutsideSignalsHeld(const OutsideSignalsHeld&) = delete;
  OutsideSignalsHeld& operator=(const OutsideSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace talvo::platform

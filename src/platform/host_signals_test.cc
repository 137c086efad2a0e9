#include "platform/host_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

namespace talvo::platform {
namespace {

bool Held(int sig) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, sig) == 1;
}

// A thread started while the signals from outside are held takes none of
// them, but still takes its own faults; the starting thread gets its mask
// back.
TEST(OutsideSignalsHeld, AThreadStartedMeanwhileTakesNoSignalButItsOwnFaults) {
  ASSERT_FALSE(Held(SIGINT));
  bool outside = false;
  bool faults = true;
  std::thread worker;
  {
    OutsideSignalsHeld held;
    worker = std::thread([&] {
      outside = Held(SIGINT) && Held(SIGTERM) && Held(SIGHUP) && Held(SIGQUIT) && Held(SIGRTMIN);
      faults = Held(SIGSEGV) || Held(SIGBUS) || Held(SIGFPE) || Held(SIGILL) || Held(SIGABRT);
    });
  }
  worker.join();
  EXPECT_TRUE(outside);
  EXPECT_FALSE(faults);
  EXPECT_FALSE(Held(SIGINT));
  EXPECT_FALSE(Held(SIGTERM));
}

}  // namespace
}  // namespace talvo::platform

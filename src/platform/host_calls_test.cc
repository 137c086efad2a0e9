#include "platform/host_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace talvo::platform {
namespace {

TEST(Retrying, MakesTheCallAgainOnlyWhileASignalInterruptsIt) {
  int calls = 0;
  int result = Retrying([&] {
    ++calls;
    errno = calls < 3 ? EINTR : 0;
    return calls < 3 ? -1 : 7;
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(calls, 3);

  calls = 0;
  result = Retrying([&] {
    ++calls;
    errno = EIO;
    return -1;
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(calls, 1);
}

// A pipe that does not block and fills long before the text is out: the
// write waits for the reader instead of failing or writing part.
TEST(WriteAll, WaitsWhileADescriptorThatDoesNotBlockIsFull) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  std::string text(1 << 20, 'x');
  for (std::size_t i = 0; i < text.size(); i += 4093) text[i] = static_cast<char>(i % 251);
  std::string got;
  std::thread reader([&] {
    char buf[8192];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
  });
  std::size_t written = 0;
  EXPECT_EQ(WriteAll(fds[1], text.data(), text.size(), written), 0);
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(written, text.size());
  EXPECT_TRUE(got == text);
}

TEST(WriteAll, ReportsTheFailureAndHowMuchWentOut) {
  int full = open("/dev/full", O_WRONLY);
  if (full >= 0) {
    std::size_t written = 1;
    EXPECT_EQ(WriteAll(full, "abc", 3, written), ENOSPC);
    EXPECT_EQ(written, 0u);
    close(full);
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  void (*old)(int) = signal(SIGPIPE, SIG_IGN);
  std::size_t written = 1;
  EXPECT_EQ(WriteAll(fds[1], "abc", 3, written), EPIPE);
  EXPECT_EQ(written, 0u);
  signal(SIGPIPE, old);
  close(fds[1]);
}

}  // namespace
}  // namespace talvo::platform

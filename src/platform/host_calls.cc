#include "platform/host_calls.h"

#include <poll.h>
#include <unistd.h>

namespace talvo::platform {

int WriteAll(int fd, const void* data, std::size_t n, std::size_t& written) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  written = 0;
  while (written < n) {
    ssize_t w = Retrying([&] { return write(fd, bytes + written, n - written); });
    if (w > 0) {
      written += static_cast<std::size_t>(w);
      continue;
    }
    if (w == 0) return ENOSPC;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, 1000);
  }
  return 0;
}

}  // namespace talvo::platform

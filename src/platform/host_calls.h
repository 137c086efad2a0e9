// The two shapes every call to the host takes: a call that a signal
// interrupted is made again, and a write goes on until every byte is out or
// the write fails. For host_*.cc only.
#pragma once

#include <cerrno>
#include <cstddef>
#include <type_traits>

namespace talvo::platform {

// Makes call() again while it fails (-1, or a null pointer) with errno
// EINTR; returns the first other result, errno as that call left it. Not
// for close(), whose descriptor is gone even when it is interrupted.
template <typename Call>
auto Retrying(Call call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    bool failed = false;
    if constexpr (std::is_pointer_v<decltype(result)>) {
      failed = result == nullptr;
    } else {
      failed = result == -1;
    }
    if (!failed || errno != EINTR) return result;
  }
}

// Writes the n bytes to fd, waiting while a descriptor that does not block
// is full. Returns 0 once every byte is out, else the errno of the write
// that failed (ENOSPC for one that took nothing); written says how many went
// out. Safe in a signal handler.
int WriteAll(int fd, const void* data, std::size_t n, std::size_t& written);

}  // namespace talvo::platform

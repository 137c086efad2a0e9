// Where a listener's bytes go. A ByteSink takes bytes; an OutputStream is
// the sink for a file: it gathers bytes in a fixed buffer and writes them
// through the platform in large blocks, keeps the first failed write and
// drops every later one, so that its owner reports the failure once.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/platform.h"
#include "textutil/counted_string.h"

namespace talvo::events {

class ByteSink {
 public:
  virtual void Put(Bytes bytes) = 0;
  void Put(std::string_view text) { Put(AsBytes(text)); }

 protected:
  ~ByteSink() = default;
};

class OutputStream final : public ByteSink {
 public:
  static constexpr std::size_t kBufferBytes = 32768;

  explicit OutputStream(platform::FileHandle file = platform::kNoFile) : file_(file) {}
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  platform::FileHandle File() const { return file_; }
  using ByteSink::Put;
  // Appends bytes, writing the buffer out whenever it fills.
  void Put(Bytes bytes) override;
  // Room for count bytes (at most kBufferBytes) written in place, the
  // buffer written out first when it lacks it; Commit says where they end.
  unsigned char* Reserve(std::size_t count) {
    if (count > kBufferBytes - used_) Flush();
    return buffer_ + used_;
  }
  void Commit(const unsigned char* end) {
    const auto used = static_cast<std::size_t>(end - buffer_);
    taken_ += used - used_;
    used_ = used;
  }
  // Writes out what the buffer holds.
  void Flush();
  // What the buffer holds, not written yet; Drop forgets it.
  Bytes Waiting() const { return Bytes(buffer_, used_); }
  void Drop() { used_ = 0; }
  // Bytes taken since the stream was made: written or waiting.
  std::size_t Taken() const { return taken_; }
  // 0, or the DOS error number of the first failed write.
  int Error() const { return error_; }
  void SetError(int err) {
    if (error_ == 0) error_ = err;
  }

 private:
  platform::FileHandle file_;
  std::size_t used_ = 0;
  std::size_t taken_ = 0;
  int error_ = 0;
  unsigned char buffer_[kBufferBytes];
};

}  // namespace talvo::events

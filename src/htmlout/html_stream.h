// A buffered stream of page text into one file: text is gathered in a fixed
// buffer and written in large blocks. The first failed write is kept and
// every later write is dropped, so that the caller reports it once.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace talvo::html {

class HtmlStream {
 public:
  static constexpr std::size_t kBufferBytes = 131072;

  void Open(platform::FileHandle file);
  // Text that waits in memory, up to the buffer's size, and past it in a
  // scratch file made then.
  void OpenHeld() {
    Open(platform::kNoFile);
    scratch_ = true;
  }
  // What waits in memory while no scratch file was needed.
  const unsigned char* Held() const { return buffer_; }
  std::size_t HeldSize() const { return used_; }
  platform::FileHandle File() const { return file_; }
  bool IsOpen() const { return file_ != platform::kNoFile; }
  // Room left before the buffer must be written out.
  std::size_t Room() const { return kBufferBytes - used_; }
  // Appends text, writing the buffer out whenever it fills.
  void Put(std::string_view text) {
    Put(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  void Put(const unsigned char* bytes, std::size_t count) {
    if (count <= kBufferBytes - used_) {
      std::memcpy(buffer_ + used_, bytes, count);
      used_ += count;
      return;
    }
    PutAcross(bytes, count);
  }
  // Room for count bytes (at most kBufferBytes) to be written in place, the
  // buffer written out first when it lacks it; Commit says where they end.
  unsigned char* Reserve(std::size_t count) {
    if (count > kBufferBytes - used_) Flush();
    return buffer_ + used_;
  }
  void Commit(const unsigned char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
  // Writes out what the buffer holds.
  void Flush();
  // 0, or the DOS error number of the first failed write.
  int Error() const { return error_; }
  void SetError(int err) {
    if (error_ == 0) error_ = err;
  }

 private:
  void PutAcross(const unsigned char* bytes, std::size_t count);

  platform::FileHandle file_ = platform::kNoFile;
  bool scratch_ = false;
  unsigned char buffer_[kBufferBytes];
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace talvo::html

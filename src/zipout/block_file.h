// A file written through the platform in large blocks: bytes gather in a
// 64 KiB buffer and go out when it fills. The first failed write is kept and
// every later one is dropped, so that the caller reports it once. A scratch
// file is read back whole, in blocks, once it has been written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace talvo::zip {

// Where bytes read back or made in blocks go.
using SinkFunction = void (*)(void* context, const unsigned char* bytes, std::size_t count);

class BlockFile {
 public:
  static constexpr std::size_t kBlockBytes = 65536;

  BlockFile() = default;
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  // Writes to an open file, which stays the caller's.
  void Open(platform::FileHandle file);
  // Writes to a new scratch file, closed by Close; 0 or the DOS error.
  int OpenScratch();
  bool IsOpen() const { return file_ != platform::kNoFile; }

  void Put(const unsigned char* bytes, std::size_t count);
  // Writes out what the buffer holds.
  void Flush();
  // Bytes put since Open.
  std::uint64_t Size() const { return size_; }
  // Hands everything put into a scratch file to sink, a block at a time.
  void CopyTo(SinkFunction sink, void* context);
  // Closes a scratch file (nothing of it is kept); forgets any other file.
  // The first error is kept.
  void Close();

  // 0, or the DOS error number of the first write or read that failed.
  int Error() const { return error_; }
  void SetError(int err) {
    if (error_ == 0) error_ = err;
  }

  // A SinkFunction that puts the bytes into the BlockFile at context.
  static void PutInto(void* context, const unsigned char* bytes, std::size_t count) {
    static_cast<BlockFile*>(context)->Put(bytes, count);
  }

 private:
  platform::FileHandle file_ = platform::kNoFile;
  bool scratch_ = false;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t size_ = 0;
  int error_ = 0;
};

}  // namespace talvo::zip

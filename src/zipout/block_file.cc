#include "zipout/block_file.h"

#include <cstring>

namespace talvo::zip {

BlockFile::~BlockFile() {
  Close();
}

void BlockFile::Open(platform::FileHandle file) {
  Close();
  file_ = file;
  scratch_ = false;
  used_ = 0;
  size_ = 0;
  error_ = 0;
  if (!buffer_) buffer_ = std::make_unique<unsigned char[]>(kBlockBytes);
}

int BlockFile::OpenScratch() {
  platform::FileHandle scratch = platform::kNoFile;
  int err = platform::Get().OpenScratch(scratch);
  Open(err == 0 ? scratch : platform::kNoFile);
  scratch_ = err == 0;
  SetError(err);
  return err;
}

void BlockFile::Put(const unsigned char* bytes, std::size_t count) {
  size_ += count;
  while (count > 0) {
    if (used_ == kBlockBytes) Flush();
    std::size_t n = count < kBlockBytes - used_ ? count : kBlockBytes - used_;
    std::memcpy(buffer_.get() + used_, bytes, n);
    used_ += n;
    bytes += n;
    count -= n;
  }
}

void BlockFile::Flush() {
  std::size_t count = used_;
  used_ = 0;
  if (count == 0 || error_ != 0) return;
  if (file_ == platform::kNoFile) {
    SetError(platform::dos::kInvalidHandle);
    return;
  }
  std::size_t written = 0;
  int err = platform::Get().Write(file_, buffer_.get(), count, written);
  if (err == 0 && written < count) err = platform::dos::kShortWrite;
  SetError(err);
}

void BlockFile::CopyTo(SinkFunction sink, void* context) {
  Flush();
  if (error_ != 0) return;
  if (size_ == 0) return;
  int err = platform::Get().Rewind(file_);
  std::uint64_t left = size_;
  while (err == 0 && left > 0) {
    std::size_t want = left < kBlockBytes ? static_cast<std::size_t>(left) : kBlockBytes;
    std::size_t got = 0;
    err = platform::Get().Read(file_, buffer_.get(), want, got);
    if (err == 0 && got == 0) err = platform::dos::kShortRead;
    if (err != 0) break;
    sink(context, buffer_.get(), got);
    left -= got;
  }
  SetError(err);
}

void BlockFile::Close() {
  // Nothing of a scratch file is kept, so its close cannot lose anything.
  if (scratch_ && file_ != platform::kNoFile) platform::Get().Close(file_);
  file_ = platform::kNoFile;
  scratch_ = false;
  used_ = 0;
  size_ = 0;
}

}  // namespace talvo::zip

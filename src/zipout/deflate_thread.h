// One raw deflate stream at a time, compressed on a second thread: the
// caller puts an entry's bytes in, and while it makes the next block the
// worker compresses the last one. The compressed bytes come back on the
// caller's thread, in order, through a sink, so that every file write and
// every failure stays there. A few fixed blocks: memory stays flat. The
// worker takes no signal and touches nothing but its blocks and the stream.
// The same bytes as deflating in place: zlib's output does not depend on
// how its input is cut.
#pragma once

#include <zlib.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "zipout/block_file.h"

namespace talvo::zip {

class DeflateThread {
 public:
  static constexpr std::size_t kBlockBytes = 131072;
  static constexpr int kBlocks = 3;

  // threaded false compresses each block in place, on the caller's thread;
  // so is every stream until one outgrows a block.
  explicit DeflateThread(bool threaded = true);
  // Ends the worker, waiting for the block it is on.
  ~DeflateThread();
  DeflateThread(const DeflateThread&) = delete;
  DeflateThread& operator=(const DeflateThread&) = delete;

  // Begins a stream at level (zlib's, raw, its default window and memory)
  // that hands its output to sink; false when zlib has no memory for it.
  bool Begin(int level, SinkFunction sink, void* context);
  void Put(const unsigned char* bytes, std::size_t count);
  // Ends the stream once all its output has reached the sink; false when
  // deflate failed. Crc, Size and IsText then tell the whole stream.
  bool Finish();

  std::uint32_t Crc() const { return crc_; }
  std::uint64_t Size() const { return size_; }
  // What deflate took the data for, as of the output last handed out
  // (it decides at the first output).
  bool IsText() const { return text_; }

 private:
  enum class State : std::uint8_t {
    kFree,     // the caller's, being filled
    kQueued,   // the worker's to compress
    kOutFull,  // the worker waits for its output to be taken
    kDone,     // compressed; its output waits for the caller
  };
  struct Block {
    std::unique_ptr<unsigned char[]> in;
    std::unique_ptr<unsigned char[]> out;
    std::size_t inCount = 0;
    std::size_t inTaken = 0;
    std::size_t outCount = 0;
    std::uint32_t crc = 0;  // of its input alone
    bool summed = false;    // the caller made crc
    bool last = false;
    bool text = false;
    bool failed = false;
    State state = State::kFree;
  };

  static void StartWorker(void* self);
  void Run();
  // Compresses as much of the block as its output has room for; true once
  // the block is done with.
  bool Compress(Block& b);
  void Submit(bool last);
  // Waits for the oldest queued block and hands its output to the sink.
  void DeliverOldest();
  void HandOut(Block& b);
  static std::uint32_t BlockCrc(const Block& b);
  void EndStream();

  bool threaded_;
  bool started_ = false;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool quit_ = false;

  Block blocks_[kBlocks];
  int filling_ = 0;  // the block the caller fills
  int oldest_ = 0;   // the oldest block queued and not yet handed out
  int queued_ = 0;

  z_stream stream_{};
  bool streamOpen_ = false;
  SinkFunction sink_ = nullptr;
  void* context_ = nullptr;
  std::uint32_t crc_ = 0;
  std::uint64_t size_ = 0;
  bool text_ = false;
  bool failed_ = false;
};

}  // namespace talvo::zip

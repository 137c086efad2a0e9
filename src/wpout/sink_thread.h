// A DocumentSink on a second thread. The code stream is copied into one of a
// few fixed blocks, and while the caller fills the next one a worker hands
// the last to the sink behind (the event source and its listener, which
// write the document): the conversion and the writing of the format run
// side by side. The caller waits when every block is in use, so memory stays
// flat. A stream that fits in one block goes to the sink behind at Finish, in
// place: a small document starts no thread. The worker takes no signal. The
// first failure the sink behind reports comes back from a later Take and
// from Finish, which returns once the sink behind has had every byte and has
// finished on the caller's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "wpout/document_sink.h"

namespace talvo {

class SinkThread final : public DocumentSink {
 public:
  static constexpr std::size_t kBlockBytes = 262144;
  static constexpr int kBlocks = 3;

  // threaded false hands every block on in place, on the caller's thread.
  explicit SinkThread(std::unique_ptr<DocumentSink> behind, bool threaded = true,
                      std::size_t blockBytes = kBlockBytes);
  // Ends the worker once the block it is on is handed on; the blocks still
  // queued are dropped.
  ~SinkThread() override;
  SinkThread(const SinkThread&) = delete;
  SinkThread& operator=(const SinkThread&) = delete;

  // Takes every byte; returns the first failure known so far.
  int Take(const unsigned char* bytes, std::size_t count, std::size_t& written) override;
  int Finish() override;

 private:
  enum class State : unsigned char { kFree, kQueued };
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t count = 0;
    State state = State::kFree;
  };

  void Submit();
  // Hands the block to the sink behind, unless it failed before; returns
  // the sink's failure, which Keep keeps if it is the first.
  int HandOn(Block& b, bool failed);
  void Keep(int err);
  static void StartWorker(void* self);
  void Run();

  std::unique_ptr<DocumentSink> behind_;
  bool threaded_;
  std::size_t blockBytes_;
  Block blocks_[kBlocks];
  int filling_ = 0;
  bool started_ = false;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable queued_;  // the worker waits for a block
  std::condition_variable freed_;   // the caller waits for a free one
  bool quit_ = false;
  // The first failure of the sink behind; the worker hands nothing on after it.
  int error_ = 0;
};

}  // namespace talvo

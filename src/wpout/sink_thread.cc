#include "wpout/sink_thread.h"

#include <cstring>

#include "platform/platform.h"

namespace talvo {

SinkThread::SinkThread(std::unique_ptr<DocumentSink> behind, bool threaded, std::size_t blockBytes)
    : behind_(std::move(behind)),
      threaded_(threaded),
      blockBytes_(blockBytes == 0 ? 1 : blockBytes) {
  blocks_[0].bytes = std::make_unique_for_overwrite<unsigned char[]>(blockBytes_);
}

SinkThread::~SinkThread() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  queued_.notify_all();
  worker_.join();
}

int SinkThread::Take(const unsigned char* bytes, std::size_t count, std::size_t& written) {
  written = count;
  while (count > 0) {
    Block& b = blocks_[filling_];
    const std::size_t n = count < blockBytes_ - b.count ? count : blockBytes_ - b.count;
    std::memcpy(b.bytes.get() + b.count, bytes, n);
    b.count += n;
    bytes += n;
    count -= n;
    if (b.count == blockBytes_) Submit();
  }
  if (!started_) return error_;
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

int SinkThread::HandOn(Block& b, bool failed) {
  int err = 0;
  // After a failure the rest of the stream goes nowhere.
  if (!failed) {
    std::size_t written = 0;
    err = behind_->Take(b.bytes.get(), b.count, written);
  }
  b.count = 0;
  return err;
}

void SinkThread::Keep(int err) {
  if (err != 0 && error_ == 0) error_ = err;
}

void SinkThread::StartWorker(void* self) {
  auto* t = static_cast<SinkThread*>(self);
  t->worker_ = std::thread([t] { t->Run(); });
}

void SinkThread::Submit() {
  if (!threaded_) {
    Keep(HandOn(blocks_[filling_], error_ != 0));
    return;
  }
  if (!started_) {
    for (Block& b : blocks_) {
      if (!b.bytes) b.bytes = std::make_unique_for_overwrite<unsigned char[]>(blockBytes_);
    }
    started_ = true;
    platform::Get().WithSignalsHeld(StartWorker, this);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_[filling_].state = State::kQueued;
  }
  queued_.notify_one();
  filling_ = (filling_ + 1) % kBlocks;
  Block& next = blocks_[filling_];
  std::unique_lock<std::mutex> lock(mutex_);
  freed_.wait(lock, [&next] { return next.state == State::kFree; });
}

void SinkThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (int i = 0;; i = (i + 1) % kBlocks) {
    Block& b = blocks_[i];
    queued_.wait(lock, [&] { return quit_ || b.state == State::kQueued; });
    if (quit_) return;
    const bool failed = error_ != 0;
    lock.unlock();
    const int err = HandOn(b, failed);
    lock.lock();
    Keep(err);
    b.state = State::kFree;
    freed_.notify_one();
  }
}

int SinkThread::Finish() {
  if (started_) {
    // Every queued block is handed on before the last one, in place.
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [this] {
      for (const Block& b : blocks_) {
        if (b.state != State::kFree) return false;
      }
      return true;
    });
  }
  if (blocks_[filling_].count > 0) Keep(HandOn(blocks_[filling_], error_ != 0));
  const int err = behind_->Finish();
  return error_ != 0 ? error_ : err;
}

}  // namespace talvo

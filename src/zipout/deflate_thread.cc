#include "zipout/deflate_thread.h"

#include <cstring>

#include "platform/platform.h"

namespace talvo::zip {

DeflateThread::DeflateThread(bool threaded) : threaded_(threaded) {}

DeflateThread::~DeflateThread() {
  if (worker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  EndStream();
}

void DeflateThread::StartWorker(void* self) {
  auto* d = static_cast<DeflateThread*>(self);
  d->worker_ = std::thread([d] { d->Run(); });
}

bool DeflateThread::Begin(int level, SinkFunction sink, void* context) {
  // An earlier stream left unfinished (its entry failed) is dropped whole.
  while (queued_ > 0) DeliverOldest();
  EndStream();
  if (!blocks_[0].in) {
    for (Block& b : blocks_) {
      b.in = std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes);
      b.out = std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes);
    }
  }
  stream_ = z_stream{};
  // What minizip asks of zlib for an entry of its own.
  if (deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  streamOpen_ = true;
  sink_ = sink;
  context_ = context;
  crc_ = 0;
  size_ = 0;
  text_ = false;
  failed_ = false;
  filling_ = oldest_;
  Block& b = blocks_[filling_];
  b.inCount = 0;
  return true;
}

void DeflateThread::Put(const unsigned char* bytes, std::size_t count) {
  if (!streamOpen_) return;
  size_ += count;
  while (count > 0) {
    Block& b = blocks_[filling_];
    std::size_t n = count < kBlockBytes - b.inCount ? count : kBlockBytes - b.inCount;
    std::memcpy(b.in.get() + b.inCount, bytes, n);
    b.inCount += n;
    bytes += n;
    count -= n;
    if (b.inCount == kBlockBytes) Submit(false);
  }
}

bool DeflateThread::Finish() {
  if (!streamOpen_) return false;
  Submit(true);
  while (queued_ > 0) DeliverOldest();
  EndStream();
  return !failed_;
}

void DeflateThread::Submit(bool last) {
  Block& b = blocks_[filling_];
  b.last = last;
  b.inTaken = 0;
  b.outCount = 0;
  b.failed = false;
  // A stream of one block is deflated in place: a small document needs no
  // thread.
  if (threaded_ && !started_ && !last) {
    started_ = true;
    platform::Get().WithSignalsHeld(StartWorker, this);
  }
  if (!worker_.joinable()) {
    // In place: the same calls the worker makes, the output handed out as
    // each buffer fills.
    crc_ = static_cast<std::uint32_t>(crc32(crc_, b.in.get(), static_cast<uInt>(b.inCount)));
    while (!Compress(b)) HandOut(b);
    HandOut(b);
    if (b.failed) failed_ = true;
    b.inCount = 0;
    return;
  }
  // The crc goes to whichever side waits: the caller when the worker is
  // behind already, the worker when it waits for the caller.
  b.summed = queued_ > 0;
  if (b.summed) b.crc = BlockCrc(b);
  ++queued_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    b.state = State::kQueued;
  }
  changed_.notify_all();
  filling_ = (filling_ + 1) % kBlocks;
  // The next block to fill is free once its last output is handed out.
  if (queued_ == kBlocks) DeliverOldest();
  blocks_[filling_].inCount = 0;
}

void DeflateThread::DeliverOldest() {
  Block& b = blocks_[oldest_];
  for (;;) {
    State state;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return b.state == State::kOutFull || b.state == State::kDone; });
      state = b.state;
    }
    // The worker leaves the block alone until it is queued again.
    HandOut(b);
    if (state == State::kDone) break;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      b.state = State::kQueued;
    }
    changed_.notify_all();
  }
  if (b.failed) failed_ = true;
  crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, b.crc, static_cast<z_off_t>(b.inCount)));
  {
    // The worker looks at every block's state while it waits.
    std::lock_guard<std::mutex> lock(mutex_);
    b.state = State::kFree;
  }
  oldest_ = (oldest_ + 1) % kBlocks;
  --queued_;
}

void DeflateThread::HandOut(Block& b) {
  text_ = b.text;
  if (b.outCount > 0 && !failed_) sink_(context_, b.out.get(), b.outCount);
  b.outCount = 0;
}

bool DeflateThread::Compress(Block& b) {
  if (b.failed) return true;
  stream_.next_out = b.out.get() + b.outCount;
  stream_.avail_out = static_cast<uInt>(kBlockBytes - b.outCount);
  // As minizip does it: the bytes with no flush, then the end of the stream
  // with no more input.
  while (b.inTaken < b.inCount && stream_.avail_out > 0) {
    stream_.next_in = b.in.get() + b.inTaken;
    stream_.avail_in = static_cast<uInt>(b.inCount - b.inTaken);
    int err = deflate(&stream_, Z_NO_FLUSH);
    b.inTaken = b.inCount - stream_.avail_in;
    if (err != Z_OK) b.failed = true;
    if (b.failed) break;
  }
  bool done = b.inTaken == b.inCount;
  if (done && b.last && !b.failed) {
    int err = Z_OK;
    while (err == Z_OK && stream_.avail_out > 0) {
      stream_.avail_in = 0;
      err = deflate(&stream_, Z_FINISH);
    }
    if (err != Z_OK && err != Z_STREAM_END) b.failed = true;
    done = err == Z_STREAM_END;
  }
  b.outCount = kBlockBytes - stream_.avail_out;
  b.text = stream_.data_type == Z_TEXT;
  return done || b.failed;
}

void DeflateThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (int i = 0;; i = (i + 1) % kBlocks) {
    Block& b = blocks_[i];
    changed_.wait(lock, [&] { return quit_ || b.state == State::kQueued; });
    if (quit_) return;
    lock.unlock();
    if (!b.summed) b.crc = BlockCrc(b);
    for (;;) {
      bool done = Compress(b);
      lock.lock();
      b.state = done ? State::kDone : State::kOutFull;
      changed_.notify_all();
      if (done) break;
      changed_.wait(lock, [&] { return quit_ || b.state == State::kQueued; });
      if (quit_) return;
      lock.unlock();
    }
  }
}

std::uint32_t DeflateThread::BlockCrc(const Block& b) {
  return static_cast<std::uint32_t>(crc32(0, b.in.get(), static_cast<uInt>(b.inCount)));
}

void DeflateThread::EndStream() {
  if (streamOpen_) deflateEnd(&stream_);
  streamOpen_ = false;
}

}  // namespace talvo::zip

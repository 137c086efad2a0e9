#include "xmlout/xml_thread.h"

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace talvo::xml {

namespace {

enum Op : unsigned char {
  kOpen,
  kDeclaration,
  kIndent,
  kStart,
  kAttribute,
  kAttributeBytes,
  kText,
  kEnd,
  kStartAttribute,
  kAttributeText,
  kEndAttribute,
  kFlush,
  kClose,
};

// How many strings follow each command.
constexpr int kStrings[] = {0, 0, 0, 1, 2, 2, 1, 0, 1, 1, 0, 0, 0};
static_assert(sizeof(kStrings) / sizeof(kStrings[0]) == kClose + 1);

constexpr std::size_t kPieceBytes = XmlWriter::kPieceBytes;

// A string's length in front of it and its zero byte behind.
constexpr std::size_t kStringFrame = 3;

Bytes TakeString(const unsigned char*& p) {
  const std::size_t length = p[0] | static_cast<std::size_t>(p[1]) << 8;
  Bytes s(p + 2, length);
  p += kStringFrame + length;
  return s;
}

const char* Zeroed(Bytes s) {
  return reinterpret_cast<const char*>(s.data());
}

}  // namespace

XmlThread::XmlThread(std::size_t blockBytes, bool threaded)
    : blockBytes_(blockBytes < kMinBlockBytes ? kMinBlockBytes : blockBytes), threaded_(threaded) {}

XmlThread::~XmlThread() {
  if (worker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  dropping_ = true;
}

bool XmlThread::Open(SinkFunction sink, void* context) {
  if (opened_ || closed_) return false;
  // Loaded here, so that the host's loader is only ever asked on the
  // caller's thread.
  std::string reason;
  if (!LoadXmlLibrary(reason)) {
    failed_ = true;
    return false;
  }
  // In place one block is all there is; the worker's take the rest.
  blocks_[0].in = std::make_unique_for_overwrite<unsigned char[]>(blockBytes_);
  sink_ = sink;
  context_ = context;
  opened_ = true;
  Command(kOpen);
  return true;
}

void XmlThread::Command(unsigned char op, Bytes first, Bytes second) {
  const int strings = kStrings[op];
  std::size_t size = 1;
  if (strings > 0) size += kStringFrame + first.size();
  if (strings > 1) size += kStringFrame + second.size();
  if (blockBytes_ - blocks_[filling_].inCount < size) Submit(false);
  Block& b = blocks_[filling_];
  unsigned char* p = b.in.get() + b.inCount;
  *p++ = op;
  for (int i = 0; i < strings; ++i) {
    const Bytes s = i == 0 ? first : second;
    *p++ = static_cast<unsigned char>(s.size() & 0xFF);
    *p++ = static_cast<unsigned char>(s.size() >> 8);
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    p += s.size();
    *p++ = 0;
  }
  b.inCount += size;
}

bool XmlThread::Fits(const char* text, Bytes& bytes) {
  if (text != nullptr) bytes = AsBytes(text);
  if (text != nullptr && bytes.size() <= kPieceBytes) return true;
  failed_ = true;
  return false;
}

void XmlThread::Declaration() {
  if (opened_) Command(kDeclaration);
}

void XmlThread::Indent() {
  if (opened_) Command(kIndent);
}

void XmlThread::Start(const char* name) {
  Bytes n;
  if (opened_ && Fits(name, n)) Command(kStart, n);
}

void XmlThread::Attribute(const char* name, const char* value) {
  Bytes n;
  Bytes v;
  if (opened_ && Fits(name, n) && Fits(value, v)) Command(kAttribute, n, v);
}

void XmlThread::Attribute(const char* name, Bytes value) {
  Bytes n;
  if (!opened_ || !Fits(name, n)) return;
  // The writer keeps no more of a value given as bytes.
  if (value.size() > kPieceBytes) value = value.first(kPieceBytes);
  Command(kAttributeBytes, n, value);
}

void XmlThread::Text(Bytes utf8) {
  if (!opened_) return;
  // The writer escapes text a piece at a time, and between two pieces it
  // has nothing to settle: cut where it cuts, the text makes the same XML.
  // Empty text still comes, as the writer refuses it outside an element.
  std::size_t at = 0;
  do {
    const std::size_t n = utf8.size() - at < kPieceBytes ? utf8.size() - at : kPieceBytes;
    Command(kText, utf8.subspan(at, n));
    at += n;
  } while (at < utf8.size());
}

void XmlThread::End() {
  if (opened_) Command(kEnd);
}

void XmlThread::StartAttribute(const char* name) {
  Bytes n;
  if (opened_ && Fits(name, n)) Command(kStartAttribute, n);
}

void XmlThread::AttributeText(Bytes utf8) {
  if (!opened_) return;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t n = XmlWriter::AttributePiece(utf8.subspan(at));
    Command(kAttributeText, utf8.subspan(at, n));
    at += n;
  }
}

void XmlThread::EndAttribute() {
  if (opened_) Command(kEndAttribute);
}

void XmlThread::Flush() {
  if (opened_) Command(kFlush);
}

void XmlThread::Empty(const char* name, const char* attribute, const char* value) {
  Start(name);
  if (attribute != nullptr) Attribute(attribute, value);
  End();
}

void XmlThread::Close() {
  if (!opened_) return;
  Command(kClose);
  Submit(true);
  while (queued_ > 0) DeliverOldest(true);
  opened_ = false;
  closed_ = true;
}

void XmlThread::StartWorker(void* self) {
  auto* t = static_cast<XmlThread*>(self);
  t->worker_ = std::thread([t] { t->Run(); });
}

void XmlThread::Submit(bool last) {
  Block& b = blocks_[filling_];
  if (threaded_ && !started_ && !last) {
    for (Block& other : blocks_) {
      if (!other.in) other.in = std::make_unique_for_overwrite<unsigned char[]>(blockBytes_);
      other.out = std::make_unique_for_overwrite<unsigned char[]>(2 * blockBytes_);
    }
    started_ = true;
    platform::Get().WithSignalsHeld(StartWorker, this);
  }
  if (!started_) {
    // In place: the XML goes straight to the sink.
    Play(b);
    if (writer_.Failed()) failed_ = true;
    b.inCount = 0;
    return;
  }
  ++queued_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    b.state = State::kQueued;
  }
  changed_.notify_all();
  filling_ = (filling_ + 1) % kBlocks;
  // The next block to fill is free once its XML is handed out; what is
  // ready already goes out now rather than a block later.
  if (queued_ == kBlocks) DeliverOldest(true);
  while (queued_ > 0 && DeliverOldest(false)) {
  }
  blocks_[filling_].inCount = 0;
}

bool XmlThread::DeliverOldest(bool wait) {
  Block& b = blocks_[oldest_];
  const auto ready = [&b] { return b.state == State::kOutFull || b.state == State::kDone; };
  for (;;) {
    State state;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!wait && !ready()) return false;
      changed_.wait(lock, ready);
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
    if (!wait) return false;
  }
  if (b.failed) failed_ = true;
  {
    // The worker looks at every block's state while it waits.
    std::lock_guard<std::mutex> lock(mutex_);
    b.state = State::kFree;
  }
  oldest_ = (oldest_ + 1) % kBlocks;
  --queued_;
  return true;
}

void XmlThread::HandOut(Block& b) {
  if (b.outCount > 0) sink_(context_, b.out.get(), b.outCount);
  b.outCount = 0;
}

void XmlThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (int i = 0;; i = (i + 1) % kBlocks) {
    Block& b = blocks_[i];
    changed_.wait(lock, [&] { return quit_ || b.state == State::kQueued; });
    if (quit_) return;
    lock.unlock();
    playing_ = i;
    Play(b);
    if (stopping_) return;
    b.failed = writer_.Failed();
    lock.lock();
    b.state = State::kDone;
    changed_.notify_all();
  }
}

void XmlThread::Play(const Block& b) {
  const unsigned char* p = b.in.get();
  const unsigned char* end = p + b.inCount;
  while (p < end && !stopping_) {
    const unsigned char op = *p++;
    Bytes first;
    Bytes second;
    if (kStrings[op] > 0) first = TakeString(p);
    if (kStrings[op] > 1) second = TakeString(p);
    switch (op) {
      case kOpen:
        writer_.Open(FromWriter, this);
        break;
      case kDeclaration:
        writer_.Declaration();
        break;
      case kIndent:
        writer_.Indent();
        break;
      case kStart:
        writer_.Start(Zeroed(first));
        break;
      case kAttribute:
        writer_.Attribute(Zeroed(first), Zeroed(second));
        break;
      case kAttributeBytes:
        writer_.Attribute(Zeroed(first), second);
        break;
      case kText:
        writer_.Text(first);
        break;
      case kEnd:
        writer_.End();
        break;
      case kStartAttribute:
        writer_.StartAttribute(Zeroed(first));
        break;
      case kAttributeText:
        writer_.AttributeText(first);
        break;
      case kEndAttribute:
        writer_.EndAttribute();
        break;
      case kFlush:
        writer_.Flush();
        break;
      default:
        writer_.Close();
        break;
    }
  }
}

void XmlThread::FromWriter(void* self, const unsigned char* bytes, std::size_t count) {
  auto* t = static_cast<XmlThread*>(self);
  if (t->dropping_ || t->stopping_) return;
  if (!t->started_) {
    t->sink_(t->context_, bytes, count);
    return;
  }
  Block& b = t->blocks_[t->playing_];
  const std::size_t room = 2 * t->blockBytes_;
  while (count > 0) {
    if (b.outCount == room) {
      std::unique_lock<std::mutex> lock(t->mutex_);
      b.state = State::kOutFull;
      t->changed_.notify_all();
      t->changed_.wait(lock, [&] { return t->quit_ || b.state == State::kQueued; });
      if (t->quit_) {
        t->stopping_ = true;
        return;
      }
    }
    const std::size_t n = count < room - b.outCount ? count : room - b.outCount;
    std::memcpy(b.out.get() + b.outCount, bytes, n);
    b.outCount += n;
    bytes += n;
    count -= n;
  }
}

}  // namespace talvo::xml

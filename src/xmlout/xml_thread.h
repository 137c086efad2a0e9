// An XmlWriter on a second thread. Each call is written down as a command in
// one of a few fixed blocks, and while the caller fills the next block a
// worker plays the last one to libxml2's writer. The XML comes back on the
// caller's thread, in order, through its sink, so that every file write and
// every failure stays there; the caller waits when every block is in use, so
// memory stays flat. The worker takes no signal and touches nothing but its
// blocks and its writer. The bytes are the XmlWriter's own: each call reaches
// it as made, text cut only where the writer cuts it anyway. A document that
// fits in one block is played at Close on the caller's thread: a small
// document needs no thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "textutil/counted_string.h"
#include "xmlout/xml_writer.h"

namespace talvo::xml {

class XmlThread {
 public:
  static constexpr std::size_t kBlockBytes = 65536;
  // The least a block holds: the longest command, two names of a piece each.
  static constexpr std::size_t kMinBlockBytes = 4096;
  static constexpr int kBlocks = 3;

  // blockBytes is the commands a block holds (its XML may take twice that
  // before the worker waits for the caller to take it); threaded false plays
  // every block in place, on the caller's thread.
  explicit XmlThread(std::size_t blockBytes = kBlockBytes, bool threaded = true);
  // Ends the worker; what it has not handed out yet is dropped.
  ~XmlThread();
  XmlThread(const XmlThread&) = delete;
  XmlThread& operator=(const XmlThread&) = delete;

  // Begins a fragment into sink (once); false when libxml2 cannot be loaded.
  bool Open(SinkFunction sink, void* context);

  // As XmlWriter's. Names, and values given as text, hold at most
  // XmlWriter::kPieceBytes bytes: a longer one fails the writer.
  void Declaration();
  void Indent();
  void Start(const char* name);
  void Attribute(const char* name, const char* value);
  void Attribute(const char* name, Bytes value);
  void Text(Bytes utf8);
  void End();
  void StartAttribute(const char* name);
  void AttributeText(Bytes utf8);
  void EndAttribute();
  void Flush();
  void Empty(const char* name, const char* attribute = nullptr, const char* value = nullptr);
  // Ends every open element and returns once the sink has had every byte.
  void Close();
  // Whether the writer failed, as far as its XML has come back.
  bool Failed() const { return failed_; }

 private:
  enum class State : std::uint8_t {
    kFree,     // the caller's, being filled
    kQueued,   // the worker's to play
    kOutFull,  // the worker waits for its XML to be taken
    kDone,     // played; its XML waits for the caller
  };
  struct Block {
    std::unique_ptr<unsigned char[]> in;   // the commands
    std::unique_ptr<unsigned char[]> out;  // the XML they made
    std::size_t inCount = 0;
    std::size_t outCount = 0;
    bool failed = false;  // the writer had failed by its end
    State state = State::kFree;
  };

  // One command with up to two strings, each kept with its length in front
  // and a zero byte behind.
  void Command(unsigned char op, Bytes first = {}, Bytes second = {});
  // Whether a name or value given as text can be written down; the writer
  // fails when not.
  bool Fits(const char* text, Bytes& bytes);
  void Submit(bool last);
  // Hands out the oldest queued block's XML, waiting for it when wait; true
  // once the block is free again.
  bool DeliverOldest(bool wait);
  void HandOut(Block& b);
  static void StartWorker(void* self);
  void Run();
  void Play(const Block& b);
  static void FromWriter(void* self, const unsigned char* bytes, std::size_t count);

  std::size_t blockBytes_;
  bool threaded_;
  bool opened_ = false;
  bool closed_ = false;
  bool failed_ = false;
  SinkFunction sink_ = nullptr;
  void* context_ = nullptr;

  Block blocks_[kBlocks];
  int filling_ = 0;  // the block the caller fills
  int oldest_ = 0;   // the oldest block queued and not yet handed out
  int queued_ = 0;

  // Set before the worker starts and never after: whether the XML goes to
  // the blocks or, played in place, straight to the sink.
  bool started_ = false;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool quit_ = false;
  // The worker's own: the block it plays, and whether it was told to quit
  // in the middle of one.
  int playing_ = 0;
  bool stopping_ = false;
  // Set once the worker has ended: what the writer still holds goes nowhere.
  bool dropping_ = false;
  XmlWriter writer_;
};

}  // namespace talvo::xml

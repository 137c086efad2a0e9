// A listener that keeps the events it hears in a fixed buffer, to play them
// to another listener later: for a format that must write what it learns at
// the end of the first block (the title) ahead of that block. When an event
// does not fit, it is not kept and Overflowed() says so; the owner plays out
// what was kept and takes that event and the rest itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "events/listener.h"

namespace talvo::events {

class EventRecorder final : public Listener {
 public:
  static constexpr std::size_t kBufferBytes = 16384;

  bool Overflowed() const { return overflowed_; }
  // Plays every kept event to to, in order, and forgets them.
  void PlayTo(Listener& to);

  void StartDocument() override;
  void DocumentTitle(Bytes utf8) override;
  void StartBlock(const Block& block) override;
  void EndBlock() override;
  void Text(Bytes utf8) override;
  void Tab() override;
  void SoftReturn(bool blank) override;
  void HardSpace() override;
  void HardHyphen() override;
  void SoftHyphen() override;
  void AttributeOn(Attribute a) override;
  void AttributeOff(Attribute a) override;
  void StartNote(std::int32_t ordinal) override;
  void EndNote() override;
  void EndDocument() override;
  int Error() const override { return 0; }

 private:
  enum class Kind : unsigned char;
  // Keeps one event: its kind and count bytes of data.
  void Keep(Kind kind, const void* data = nullptr, std::size_t count = 0);

  unsigned char buffer_[kBufferBytes];
  std::size_t used_ = 0;
  bool overflowed_ = false;
};

}  // namespace talvo::events

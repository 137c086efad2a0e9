#include "events/event_recorder.h"

#include <cstring>
#include <type_traits>

namespace talvo::events {

enum class EventRecorder::Kind : unsigned char {
  StartDocument,
  DocumentTitle,
  StartBlock,
  EndBlock,
  Text,
  Tab,
  SoftReturn,
  HardSpace,
  HardHyphen,
  SoftHyphen,
  AttributeOn,
  AttributeOff,
  StartNote,
  EndNote,
  EndDocument,
};

namespace {

// An event is its kind, the length of its data in two bytes, and the data.
constexpr std::size_t kHeader = 3;

}  // namespace

void EventRecorder::Keep(Kind kind, const void* data, std::size_t count) {
  if (overflowed_ || count > 0xFFFF || kHeader + count > kBufferBytes - used_) {
    overflowed_ = true;
    return;
  }
  buffer_[used_] = static_cast<unsigned char>(kind);
  buffer_[used_ + 1] = static_cast<unsigned char>(count & 0xFF);
  buffer_[used_ + 2] = static_cast<unsigned char>(count >> 8);
  if (count != 0) std::memcpy(buffer_ + used_ + kHeader, data, count);
  used_ += kHeader + count;
}

void EventRecorder::PlayTo(Listener& to) {
  std::size_t at = 0;
  while (at < used_) {
    const Kind kind = static_cast<Kind>(buffer_[at]);
    const std::size_t count = buffer_[at + 1] | static_cast<std::size_t>(buffer_[at + 2]) << 8;
    const unsigned char* data = buffer_ + at + kHeader;
    at += kHeader + count;
    switch (kind) {
      case Kind::StartDocument:
        to.StartDocument();
        break;
      case Kind::DocumentTitle:
        to.DocumentTitle(Bytes(data, count));
        break;
      case Kind::StartBlock: {
        Block block;
        std::memcpy(&block, data, sizeof block);
        to.StartBlock(block);
        break;
      }
      case Kind::EndBlock:
        to.EndBlock();
        break;
      case Kind::Text:
        to.Text(Bytes(data, count));
        break;
      case Kind::Tab:
        to.Tab();
        break;
      case Kind::SoftReturn:
        to.SoftReturn(data[0] != 0);
        break;
      case Kind::HardSpace:
        to.HardSpace();
        break;
      case Kind::HardHyphen:
        to.HardHyphen();
        break;
      case Kind::SoftHyphen:
        to.SoftHyphen();
        break;
      case Kind::AttributeOn:
        to.AttributeOn(static_cast<Attribute>(data[0]));
        break;
      case Kind::AttributeOff:
        to.AttributeOff(static_cast<Attribute>(data[0]));
        break;
      case Kind::StartNote: {
        std::int32_t ordinal = 0;
        std::memcpy(&ordinal, data, sizeof ordinal);
        to.StartNote(ordinal);
        break;
      }
      case Kind::EndNote:
        to.EndNote();
        break;
      case Kind::EndDocument:
        to.EndDocument();
        break;
    }
  }
  used_ = 0;
  overflowed_ = false;
}

void EventRecorder::StartDocument() {
  Keep(Kind::StartDocument);
}
void EventRecorder::DocumentTitle(Bytes utf8) {
  Keep(Kind::DocumentTitle, utf8.data(), utf8.size());
}
void EventRecorder::StartBlock(const Block& block) {
  static_assert(std::is_trivially_copyable_v<Block>);
  Keep(Kind::StartBlock, &block, sizeof block);
}
void EventRecorder::EndBlock() {
  Keep(Kind::EndBlock);
}
void EventRecorder::Text(Bytes utf8) {
  Keep(Kind::Text, utf8.data(), utf8.size());
}
void EventRecorder::Tab() {
  Keep(Kind::Tab);
}
void EventRecorder::SoftReturn(bool blank) {
  const unsigned char b = blank ? 1 : 0;
  Keep(Kind::SoftReturn, &b, 1);
}
void EventRecorder::HardSpace() {
  Keep(Kind::HardSpace);
}
void EventRecorder::HardHyphen() {
  Keep(Kind::HardHyphen);
}
void EventRecorder::SoftHyphen() {
  Keep(Kind::SoftHyphen);
}
void EventRecorder::AttributeOn(Attribute a) {
  const unsigned char b = static_cast<unsigned char>(a);
  Keep(Kind::AttributeOn, &b, 1);
}
void EventRecorder::AttributeOff(Attribute a) {
  const unsigned char b = static_cast<unsigned char>(a);
  Keep(Kind::AttributeOff, &b, 1);
}
void EventRecorder::StartNote(std::int32_t ordinal) {
  Keep(Kind::StartNote, &ordinal, sizeof ordinal);
}
void EventRecorder::EndNote() {
  Keep(Kind::EndNote);
}
void EventRecorder::EndDocument() {
  Keep(Kind::EndDocument);
}

}  // namespace talvo::events

// A counted string: a fixed-capacity byte string held by value, with no heap.
// Characters are bytes, compared as bytes. Positions count from 1; 0 means
// "not found". Assigning or growing past the capacity cuts at the capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace talvo {

using Bytes = std::span<const unsigned char>;

// Bytes of a plain text literal, for tests and built-in texts.
inline Bytes AsBytes(std::string_view s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A short built-in text with zeros behind it up to Room bytes, so that it
// can be copied as one whole block, of which size bytes count.
template <std::size_t Room>
struct PaddedText {
  unsigned char bytes[Room];
  std::size_t size;
};
template <std::size_t Room>
constexpr PaddedText<Room> MakePaddedText(std::string_view text) {
  PaddedText<Room> t{};
  for (std::size_t i = 0; i < text.size(); ++i) t.bytes[i] = static_cast<unsigned char>(text[i]);
  t.size = text.size();
  return t;
}

// A mutable view of any counted string, so that the routines on counted
// strings need not be templates. Copying the view copies no characters.
struct TextRef {
  unsigned char* data;
  std::uint16_t* length;
  std::uint16_t capacity;

  std::size_t size() const { return *length; }
  Bytes bytes() const { return {data, *length}; }
};

// The greatest capacity of a counted string.
inline constexpr std::size_t kMaxCapacity = 4096;

template <std::size_t Capacity>
class CountedString {
  static_assert(Capacity >= 1 && Capacity <= kMaxCapacity);

 public:
  static constexpr std::size_t kCapacity = Capacity;

  CountedString() = default;
  explicit CountedString(Bytes b) { Assign(b); }
  explicit CountedString(std::string_view s) { Assign(AsBytes(s)); }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  static constexpr std::size_t capacity() { return Capacity; }

  unsigned char* data() { return data_; }
  const unsigned char* data() const { return data_; }
  Bytes bytes() const { return {data_, length_}; }
  operator Bytes() const { return bytes(); }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_), length_}; }

  TextRef ref() { return {data_, &length_, static_cast<std::uint16_t>(Capacity)}; }
  operator TextRef() { return ref(); }

  // Character at 1-based position pos (1..size()).
  unsigned char& At(std::size_t pos) { return data_[pos - 1]; }
  unsigned char At(std::size_t pos) const { return data_[pos - 1]; }
  // The last character; the string must not be empty.
  unsigned char& Last() { return data_[length_ - 1]; }

  void Clear() { length_ = 0; }
  // Sets the length, cut at the capacity; new characters are undefined.
  void SetLength(std::size_t n) { length_ = Cut(n); }

  void Assign(Bytes b) {
    length_ = Cut(b.size());
    if (length_ != 0) std::memmove(data_, b.data(), length_);
  }
  void Assign(std::string_view s) { Assign(AsBytes(s)); }

  void Append(Bytes b) {
    std::size_t n = Cut(length_ + b.size()) - length_;
    if (n != 0) std::memmove(data_ + length_, b.data(), n);
    length_ = static_cast<std::uint16_t>(length_ + n);
  }
  void Append(unsigned char c) {
    if (length_ < Capacity) data_[length_++] = c;
  }

  // Inserts b in front of 1-based position pos (pos = size()+1 appends; a
  // pos past that appends too, and 0 counts as 1); what would pass the
  // capacity is cut from the end.
  void Insert(std::size_t pos, Bytes b) {
    if (pos < 1) pos = 1;
    if (pos > length_ + 1u) pos = length_ + 1u;
    std::size_t at = pos - 1;
    std::size_t total = Cut(length_ + b.size());
    std::size_t ins = b.size() < total - at ? b.size() : total - at;
    std::size_t tail = total - at - ins;
    std::memmove(data_ + at + ins, data_ + at, tail);
    if (ins != 0) std::memmove(data_ + at, b.data(), ins);
    length_ = static_cast<std::uint16_t>(total);
  }

  // Deletes count characters from 1-based position pos (clamped to the end).
  void Delete(std::size_t pos, std::size_t count) {
    if (pos < 1 || pos > length_) return;
    std::size_t at = pos - 1;
    if (count > length_ - at) count = length_ - at;
    std::memmove(data_ + at, data_ + at + count, length_ - at - count);
    length_ = static_cast<std::uint16_t>(length_ - count);
  }

  friend bool operator==(const CountedString& a, const CountedString& b) {
    return a.length_ == b.length_ && std::memcmp(a.data_, b.data_, a.length_) == 0;
  }

 private:
  static std::uint16_t Cut(std::size_t n) {
    return static_cast<std::uint16_t>(n < Capacity ? n : Capacity);
  }

  std::uint16_t length_ = 0;
  unsigned char data_[Capacity] = {};
};

// The usual counted string of the system: a line, a text, a code sequence.
using Str255 = CountedString<255>;

}  // namespace talvo

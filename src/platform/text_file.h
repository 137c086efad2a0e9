// Reading a DOS text file through a read buffer, line by line. By default a
// line ends in CR with an optional LF after it (a lone LF is an ordinary
// character); other line-end rules can be chosen before the first read. A
// 1A byte or the physical end ends the file. A failed read is a run-time
// error.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/platform.h"
#include "textutil/ascii.h"

namespace talvo::platform {

enum class LineEnds {
  kCr,               // CR, with an optional LF after it; a lone LF is a character
  kLf,               // LF, with an optional CR in front of it; a lone CR is a character
  kFirstEndDecides,  // kLf when the first line end met is a lone LF, kCr otherwise
  kAny,              // CR LF, a lone CR or a lone LF
};

class TextFile {
 public:
  static constexpr std::size_t kBufferSize = 1 << 16;

  // Opens the file by its DOS name for reading, with CR line ends; returns
  // 0 or a DOS error.
  int Open(Bytes dosName);
  // The same on the standard input.
  int OpenStandardInput();
  // The line-end rule for what is read from now on.
  void SetLineEnds(LineEnds ends) { ends_ = ends; }
  LineEnds LineEndRule() const { return ends_; }
  bool IsOpen() const { return handle_ != kNoFile; }
  FileHandle Handle() const { return handle_; }
  // Reads no more than this many bytes of the file from now on (and one to
  // tell whether there are more): past them it ends, and PastLimit says so.
  void SetReadLimit(std::size_t bytes);
  bool PastLimit() const { return !unlimited_ && left_ == 0; }
  // Reads characters of the current line, at most max, stopping in front of
  // its line end or the end of the file; returns how many it read.
  std::size_t ReadChars(unsigned char* out, std::size_t max);
  // Skips the rest of the current line and its line end; true when that
  // rest held characters.
  bool SkipLine();
  // True in front of the current line's end, or at the end of the file.
  bool AtLineEnd();
  // As ReadChars then SkipLine, without a copy, when the line and its end
  // lie in the read buffer with more behind them, the line holds at most max
  // characters and the line-end rule is settled (CR or LF): chars then shows
  // the line inside the buffer, valid until the file is read again (AtEnd
  // keeps it valid), readable how many bytes of the buffer from its start
  // may be read (the line and more). False, with nothing read, otherwise.
  bool ViewLine(std::size_t max, Bytes& chars, std::size_t& readable);
  // True at the physical end of the file or in front of a 1A byte.
  bool AtEnd() {
    // In front of the block's first 1A the next byte is there and no 1A.
    if (handle_ != kNoFile && pos_ < ctrlZ_) return false;
    return AtEndOfBlock();
  }
  // Closes the file when it is open; returns 0 or a DOS error.
  int Close();

 private:
  // Closed, with nothing read and CR line ends.
  void Reset();
  // AtEnd where the block may end or hold a 1A.
  bool AtEndOfBlock();
  // The next byte without taking it; false at the physical end.
  bool Peek(unsigned char& c);
  // The byte after the next one, without taking either; false when there is
  // none. The next byte must be there.
  bool PeekSecond(unsigned char& c);
  // Whether the line ends in front of the byte at pos_, settling
  // kFirstEndDecides when it does.
  bool EndsLineHere();
  // Where the first 1A of the block just read lies.
  void FindCtrlZ();
  // One read of the file, within the read limit.
  int ReadBlock(unsigned char* to, std::size_t count, std::size_t& got);

  FileHandle handle_ = kNoFile;
  LineEnds ends_ = LineEnds::kCr;
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  std::size_t ctrlZ_ = 0;  // where the block's first 1A lies, fill_ when it holds none
  bool physicalEnd_ = false;
  bool unlimited_ = true;
  std::size_t left_ = 0;  // bytes that may still be read, under a limit
  unsigned char buffer_[kBufferSize] = {};
};

// Inline: it is the common case of every line read.
inline bool TextFile::ViewLine(std::size_t max, Bytes& chars, std::size_t& readable) {
  if (handle_ == kNoFile || pos_ >= fill_) return false;
  if (ends_ != LineEnds::kCr && ends_ != LineEnds::kLf) return false;
  const unsigned char* p = buffer_ + pos_;
  // Reading never passes a 1A, so the block's first one lies ahead.
  const std::size_t avail = ctrlZ_ - pos_;
  const unsigned char endChar = ends_ == LineEnds::kCr ? kCr : kLf;
  const void* hit = std::memchr(p, endChar, avail);
  std::size_t length = 0;
  std::size_t next = 0;
  if (hit == nullptr) {
    // The line goes on in the next block, or the file ends at the 1A, which
    // stays unread.
    if (ctrlZ_ == fill_) return false;
    length = avail;
    next = ctrlZ_;
  } else {
    const auto end = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
    length = end;
    next = pos_ + end + 1;
    if (ends_ == LineEnds::kLf) {
      // A CR right in front of the LF belongs to the line end.
      if (end > 0 && p[end - 1] == kCr) length = end - 1;
    } else {
      // The LF that may follow the CR would be in the next block.
      if (next == fill_) return false;
      if (buffer_[next] == kLf) ++next;
    }
    // The line end is the block's end: AtEnd would read the next block over
    // the line.
    if (next == fill_) return false;
  }
  if (length > max) return false;
  chars = Bytes(p, length);
  readable = fill_ - pos_;
  pos_ = next;
  return true;
}

}  // namespace talvo::platform

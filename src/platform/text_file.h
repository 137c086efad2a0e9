// Reading a DOS text file through a read buffer, line by line. By default a
// line ends in CR with an optional LF after it (a lone LF is an ordinary
// character); other line-end rules can be chosen before the first read. A
// 1A byte or the physical end ends the file. A failed read is a run-time
// error.
#pragma once

#include <cstddef>

#include "platform/platform.h"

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
  // The line-end rule for what is read from now on.
  void SetLineEnds(LineEnds ends) { ends_ = ends; }
  LineEnds lineEnds() const { return ends_; }
  bool IsOpen() const { return handle_ != kNoFile; }
  // Reads characters of the current line, at most max, stopping in front of
  // its line end or the end of the file; returns how many it read.
  std::size_t ReadChars(unsigned char* out, std::size_t max);
  // Skips the rest of the current line and its line end; true when that
  // rest held characters.
  bool SkipLine();
  // As ReadChars then SkipLine, without a copy, when the line and its end
  // lie in the read buffer with more behind them and the line-end rule is
  // settled (CR or LF): chars then shows at most max characters of the line
  // inside the buffer, valid until the file is read again (AtEnd keeps it
  // valid), and longer says whether the line held more. False, with nothing
  // read, when the line or its end reaches the end of the buffer.
  bool ViewLine(std::size_t max, Bytes& chars, bool& longer);
  // True at the physical end of the file or in front of a 1A byte.
  bool AtEnd() {
    // In front of the block's first 1A the next byte is there and no 1A.
    if (handle_ != kNoFile && pos_ < ctrlZ_) return false;
    return AtEndOfBlock();
  }
  // Closes the file when it is open; returns 0 or a DOS error.
  int Close();

 private:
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

  FileHandle handle_ = kNoFile;
  LineEnds ends_ = LineEnds::kCr;
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  std::size_t ctrlZ_ = 0;  // where the block's first 1A lies, fill_ when it holds none
  bool physicalEnd_ = false;
  unsigned char buffer_[kBufferSize] = {};
};

}  // namespace talvo::platform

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
  static constexpr std::size_t kBufferSize = 4096;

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
  // True at the physical end of the file or in front of a 1A byte.
  bool AtEnd();
  // Closes the file when it is open; returns 0 or a DOS error.
  int Close();

 private:
  // The next byte without taking it; false at the physical end.
  bool Peek(unsigned char& c);
  // The byte after the next one, without taking either; false when there is
  // none. The next byte must be there.
  bool PeekSecond(unsigned char& c);
  // Whether the line ends in front of the byte at pos_, settling
  // kFirstEndDecides when it does.
  bool EndsLineHere();

  FileHandle handle_ = kNoFile;
  LineEnds ends_ = LineEnds::kCr;
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  bool physicalEnd_ = false;
  unsigned char buffer_[kBufferSize] = {};
};

}  // namespace talvo::platform

// Reading a DOS text file through a read buffer: lines end in CR with an
// optional LF after it (a lone LF is an ordinary character); a 1A byte or
// the physical end ends the file. A failed read is a run-time error.
#pragma once

#include <cstddef>

#include "platform/platform.h"

namespace talvo::platform {

class TextFile {
 public:
  static constexpr std::size_t kBufferSize = 1 << 16;

  // Opens the file by its DOS name for reading; returns 0 or a DOS error.
  int Open(Bytes dosName);
  bool IsOpen() const { return handle_ != kNoFile; }
  // Reads characters of the current line, at most max, stopping in front of
  // its line end or the end of the file; returns how many it read.
  std::size_t ReadChars(unsigned char* out, std::size_t max);
  // Skips the rest of the current line and its line end.
  void SkipLine();
  // As ReadChars then SkipLine, without a copy, when the line and its end
  // lie in the read buffer with more behind them: chars then shows at most
  // max characters of the line inside the buffer, valid until the file is
  // read again (AtEnd keeps it valid). False, with nothing read, when the
  // line or its end reaches the end of the buffer.
  bool ViewLine(std::size_t max, Bytes& chars);
  // True at the physical end of the file or in front of a 1A byte.
  bool AtEnd();
  // Closes the file when it is open; returns 0 or a DOS error.
  int Close();

 private:
  // The next byte without taking it; false at the physical end.
  bool Peek(unsigned char& c);

  FileHandle handle_ = kNoFile;
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  std::size_t ctrlZ_ = 0;  // where the block's first 1A lies, fill_ when it holds none
  bool physicalEnd_ = false;
  unsigned char buffer_[kBufferSize] = {};
};

}  // namespace talvo::platform

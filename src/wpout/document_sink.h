// Where the document's bytes go once the output buffer lets them out: by
// default straight into the output document, or through a sink that turns
// the 5.0 code stream into another form of the document. Bytes reach it in
// order and never from inside an open footnote before its end code.
#pragma once

#include <cstddef>

namespace talvo {

class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  // Takes the next count bytes of the code stream; returns 0 or a DOS error
  // number. written: how many were taken (all of them, unless a write of
  // the sink's own output failed part-way).
  virtual int Take(const unsigned char* bytes, std::size_t count, std::size_t& written) = 0;
  // The code stream is complete: the sink writes out what it still holds.
  virtual int Finish() = 0;
};

}  // namespace talvo

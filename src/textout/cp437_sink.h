// UTF-8 turned into code page 437 on its way to a sink: each character that
// the code page holds becomes its byte, any other a '?'. A character may
// arrive split over several calls.
#pragma once

#include <cstddef>

#include "events/output_stream.h"
#include "textutil/counted_string.h"

namespace talvo::text {

class Cp437Sink final : public events::ByteSink {
 public:
  // upper: the characters of the bytes 80h to FFh, 128 of them.
  Cp437Sink(events::ByteSink& out, const char32_t* upper) : out_(&out), upper_(upper) {}

  using events::ByteSink::Put;
  void Put(Bytes utf8) override;
  // A character left unfinished goes out as '?'.
  void Finish();

 private:
  unsigned char Byte(char32_t c) const;

  events::ByteSink* out_;
  const char32_t* upper_;
  char32_t pending_ = 0;  // the character being read
  int missing_ = 0;       // its bytes still to come
};

}  // namespace talvo::text

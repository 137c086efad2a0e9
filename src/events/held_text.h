// Text that must wait, such as the notes that a document lists at its end:
// it waits in a scratch file, made at the first byte, so that memory stays
// the same whatever the document holds; what fits in the file's buffer is
// handed on from there. MoveTo hands what waits to a sink and empties the
// store, which may then fill again.
#pragma once

#include <cstddef>
#include <memory>

#include "events/output_stream.h"
#include "platform/platform.h"
#include "textutil/counted_string.h"

namespace talvo::events {

class HeldText final : public ByteSink {
 public:
  HeldText() = default;
  HeldText(const HeldText&) = delete;
  HeldText& operator=(const HeldText&) = delete;
  ~HeldText();

  using ByteSink::Put;
  void Put(Bytes bytes) override;
  bool Empty() const { return held_ == 0; }
  // Puts everything that waits into to, in the order it came, and empties
  // the store.
  void MoveTo(ByteSink& to);
  // 0, or the DOS error number of the first failure of the scratch file.
  int Error() const { return error_ != 0 ? error_ : (file_ ? file_->Error() : 0); }

 private:
  std::unique_ptr<OutputStream> file_;
  std::size_t held_ = 0;
  int error_ = 0;
};

}  // namespace talvo::events

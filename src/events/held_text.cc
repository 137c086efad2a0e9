#include "events/held_text.h"

namespace talvo::events {

HeldText::~HeldText() {
  // A scratch file: closing it loses nothing that is wanted.
  if (file_) platform::Get().Close(file_->File());
}

void HeldText::Put(Bytes bytes) {
  if (bytes.empty() || Error() != 0) return;
  if (!file_) {
    platform::FileHandle scratch = platform::kNoFile;
    error_ = platform::Get().OpenScratch(scratch);
    if (error_ != 0) return;
    file_ = std::make_unique<OutputStream>(scratch);
  }
  file_->Put(bytes);
  held_ += bytes.size();
}

void HeldText::MoveTo(ByteSink& to) {
  if (held_ == 0 || Error() != 0) return;
  // Text that never left the stream's buffer goes on from there: a heading's
  // few notes cost no call to the host.
  if (file_->Waiting().size() == held_) {
    to.Put(file_->Waiting());
    file_->Drop();
    held_ = 0;
    return;
  }
  file_->Flush();
  platform::Platform& host = platform::Get();
  int err = file_->Error();
  if (err == 0) err = host.Rewind(file_->File());
  unsigned char block[OutputStream::kBufferBytes];
  std::size_t left = held_;
  while (err == 0 && left > 0) {
    std::size_t got = 0;
    err = host.Read(file_->File(), block, left < sizeof block ? left : sizeof block, got);
    if (err == 0 && got == 0) err = platform::dos::kShortRead;
    if (err != 0) break;
    to.Put(Bytes(block, got));
    left -= got;
  }
  // The next text overwrites this from the file's start.
  if (err == 0) err = host.Rewind(file_->File());
  error_ = err;
  held_ = 0;
}

}  // namespace talvo::events

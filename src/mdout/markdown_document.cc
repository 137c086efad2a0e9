#include "mdout/markdown_document.h"

namespace talvo::md {

MarkdownDocument::MarkdownDocument(platform::FileHandle out) : out_(out), writer_(out_, notes_) {}

void MarkdownDocument::EndDocument() {
  writer_.EndBlock();
  writer_.Flush();
  if (!notes_.Empty()) {
    out_.Put("\n");
    notes_.MoveTo(out_);
  }
  out_.Flush();
}

int MarkdownDocument::Error() const {
  return out_.Error() != 0 ? out_.Error() : notes_.Error();
}

}  // namespace talvo::md

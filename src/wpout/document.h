// The document of a conversion: the output, the output buffer in front of
// it, the footnote codes' bookkeeping, the 5.0 file prefix, and the end of
// the document: what is still open closed, the buffer written out, the
// document in the output's place.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "settings/output_format.h"
#include "settings/run_state.h"
#include "textutil/stop.h"
#include "wpout/document_sink.h"
#include "wpout/footnote_codes.h"
#include "wpout/output_buffer.h"
#include "wpout/role_codes.h"
#include "wpout/wp_codes.h"

namespace talvo {

// Passes bytes straight to a file: the output document, unless the stream
// is rendered into another form.
class FileSink final : public DocumentSink {
 public:
  explicit FileSink(const platform::FileHandle& file) : file_(file) {}
  int Take(const unsigned char* bytes, std::size_t count, std::size_t& written) override;
  int Finish() override { return 0; }

 private:
  const platform::FileHandle& file_;
};

// Where the next code stands on its line, and the line's left margin, in
// WordPerfect units as 5.0 lays out the document. Followed from the start
// of a line through the codes in front of its text, which is where the
// conversion writes every code that has a position.
struct CodePosition {
  std::int32_t At = wp::Wp50LeftMargin;
  std::int32_t Margin = wp::Wp50LeftMargin;
};

struct Document {
  Document() { Buffer.SetTarget(&file_); }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Renders the code stream through sink into the output document instead
  // of writing it there; while nothing has been written.
  void RenderThrough(std::unique_ptr<DocumentSink> sink) {
    sink_ = std::move(sink);
    Buffer.SetTarget(sink_.get());
  }
  // Ends the rendering, a worker of the sink's included, so that nothing
  // more reaches the output document: before it is given up part-way.
  void DropSink() {
    Buffer.SetTarget(&file_);
    sink_.reset();
  }
  // Where the buffer's bytes go.
  DocumentSink& Sink() { return sink_ ? *sink_ : static_cast<DocumentSink&>(file_); }

  platform::FileHandle Output = platform::kNoFile;
  // The format written, fixed by the conversion once the settings are: 4.2
  // codes for 4.2, 5.0 codes for every other format.
  OutputFormat Format = OutputFormat::Wp42;
  bool Wp50() const { return !WritesWp42(Format); }
  // Its codes by role.
  const wp::RoleCodes& Codes() const { return wp::CodesFor(Wp50()); }
  // From the moment a heading is written until the paragraph after it ends.
  bool HeadingParagraphOpen = false;
  // In the text written now, and in the main text while a footnote is open.
  CodePosition Position;
  CodePosition MainTextPosition;
  OutputBuffer Buffer;
  FootnoteCodeState Footnotes;

 private:
  FileSink file_{Output};
  std::unique_ptr<DocumentSink> sink_;
};

inline constexpr std::size_t kWp50PrefixSize = 66;

// Creates the output document (a temporary file beside the output, or the
// standard output); when it cannot be created, a paused stop whose message
// the shell writes.
Stop CreateOutputDocument(Document& doc, const RunState& run);
// After a run-time error: closes the output, when it was created, and
// writes out nothing; a failure here is no second error. What the document
// holds so far is not kept: the platform removes it at the end, and an
// existing output stays as it was.
void AbandonDocument(Document& doc);
// What comes before the text in the version being written: the 5.0
// prefix; nothing in 4.2.
void WriteFilePrefix(Document& doc);
// Closes what is open (a heading's block protection, a footnote) and
// writes out the buffer.
void FinishDocument(Document& doc, const ConversionSettings& s, Context context);
// Puts the finished document in the output's place.
void CommitDocument(Document& doc);

}  // namespace talvo

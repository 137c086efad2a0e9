// The two files of a conversion run, the 5.0 file prefix, and the end of
// the document: what is still open closed, the buffer written out, the
// document in the output's place.
#pragma once

#include "platform/platform.h"
#include "platform/text_file.h"
#include "settings/run_state.h"
#include "textutil/stop.h"
#include "wpout/document_sink.h"

namespace talvo {

struct DocumentState {
  platform::TextFile Input;  // the structured file, read in blocks of 64 KiB
  platform::FileHandle Output = platform::kNoFile;
  // From the moment a heading is written until the paragraph after it ends.
  bool HeadingParagraphOpen = false;
  // Renders the code stream into the output document; none: the stream is
  // the document.
  DocumentSink* Sink = nullptr;
};

inline DocumentState gDocument;

inline constexpr std::size_t kWp50PrefixSize = 66;

// Opens the structured file and creates the output document (a temporary
// file beside the output); when it cannot be created, a paused stop whose
// message the shell writes.
Stop CreateOutputDocument(const RunState& run);
// After a run-time error: closes the two files, as far as they were opened,
// and writes out nothing; a failure here is no second error. What the
// document holds so far is not kept: the platform removes it at the end,
// and an existing output stays as it was.
void AbandonDocument();
// What comes before the text in the version being written: the 5.0
// prefix; nothing in 4.2.
void WriteFilePrefix();
void WriteWp50Prefix();
// Closes what is open, writes out the buffer, closes the input, puts the
// document in the output's place.
void FinishDocument();
// Writes bytes straight to the output document; a failed or short write is
// a run-time error.
void WriteToDocument(const unsigned char* bytes, std::size_t count);
// Hands bytes of the code stream to the sink, or writes them to the output
// document; 0 or a DOS error number, written as Platform::Write gives it.
int PassToDocument(const unsigned char* bytes, std::size_t count, std::size_t& written);

}  // namespace talvo

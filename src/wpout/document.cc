#include "wpout/document.h"

#include <array>
#include <cstring>

#include "wpout/wp_codes.h"

namespace talvo {

namespace {

// The 5.0 file header: identifier, document area at 66, a WordPerfect
// document of version 5.0, not encrypted, one empty index block.
constexpr std::array<unsigned char, kWp50PrefixSize> Wp50Prefix() {
  std::array<unsigned char, kWp50PrefixSize> p{};
  for (std::size_t i = 0; i < wp::Wp50FileId.size(); ++i) p[i] = wp::Wp50FileId[i];
  p[4] = 0x42;   // pointer to the document area: 66
  p[8] = 0x01;   // product type: WordPerfect
  p[9] = 0x0A;   // file type: document
  p[16] = 0xFB;  // index block header 0xFFFB
  p[17] = 0xFF;
  p[18] = 0x05;  // five index entries, the header included
  p[20] = 0x32;  // index block size: 50 bytes
  return p;
}

}  // namespace

int FileSink::Take(const unsigned char* bytes, std::size_t count, std::size_t& written) {
  return platform::Get().Write(file_, bytes, count, written);
}

Stop CreateOutputDocument(Document& doc, const RunState& run) {
  // The document is written beside the output and takes its place only at
  // the normal end: every other end leaves an existing output as it was.
  platform::FileHandle out = platform::kNoFile;
  int err = run.OutputIsStandard ? platform::Get().OpenStandardOutput(out)
                                 : platform::Get().CreateTempFile(run.OutputHostName, out);
  if (err != 0) {
    if (out != platform::kNoFile) platform::Get().Close(out);
    return Stop::Paused("Cannot create output file. Disk probably full.")
        .Of(StopFile::kOutput, err);
  }
  doc.Output = out;
  return Stop::None();
}

void AbandonDocument(Document& doc) {
  if (doc.Output != platform::kNoFile) {
    platform::Get().Close(doc.Output);
    doc.Output = platform::kNoFile;
  }
}

void WriteFilePrefix(Document& doc) {
  if (!doc.Wp50()) return;
  static constexpr auto kPrefix = Wp50Prefix();
  std::size_t written = 0;
  int err = platform::Get().Write(doc.Output, kPrefix.data(), kPrefix.size(), written);
  if (err != 0) platform::Get().RunTimeError(err);
  if (written < kPrefix.size()) platform::Get().RunTimeError(platform::dos::kShortWrite);
}

void FinishDocument(Document& doc, const ConversionSettings& s, Context context) {
  if (doc.HeadingParagraphOpen && s.ProtectHeadings[context]) {
    doc.Buffer.AppendText(doc.Codes().BlockProtectOff);
  }
  if (context == Context::Footnote) CloseFootnote(doc);
  doc.Buffer.FlushAll();
  int sinkErr = doc.Sink().Finish();
  if (sinkErr != 0) platform::Get().RunTimeError(sinkErr);
}

void CommitDocument(Document& doc) {
  platform::FileHandle out = doc.Output;
  doc.Output = platform::kNoFile;  // nothing more goes to it, not even from the end handler
  int err = platform::Get().CommitTempFile(out);
  if (err != 0) platform::Get().RunTimeError(err);
}

}  // namespace talvo

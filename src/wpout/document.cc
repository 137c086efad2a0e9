#include "wpout/document.h"

#include <array>
#include <cstring>

#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "wpout/footnote_codes.h"
#include "wpout/output_buffer.h"
#include "wpout/role_codes.h"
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

Stop CreateOutputDocument(const RunState& run) {
  int err = gDocument.Input.Open(run.InputHostName);
  if (err != 0) platform::Get().RunTimeError(err);
  // The document is written beside the output and takes its place only at
  // the normal end: every other end leaves an existing output as it was.
  platform::FileHandle out = platform::kNoFile;
  err = platform::Get().CreateTempFile(run.OutputHostName, out);
  if (err != 0) {
    gDocument.Input.Close();
    if (out != platform::kNoFile) platform::Get().Close(out);
    return Stop::Paused("Cannot create output file. Disk probably full.");
  }
  gDocument.Output = out;
  return Stop::None();
}

void AbandonDocument() {
  gDocument.Input.Close();
  if (gDocument.Output != platform::kNoFile) {
    platform::Get().Close(gDocument.Output);
    gDocument.Output = platform::kNoFile;
  }
}

void WriteFilePrefix() {
  if (gSettings.WritingWp50) WriteWp50Prefix();
}

void WriteWp50Prefix() {
  static constexpr auto kPrefix = Wp50Prefix();
  WriteToDocument(kPrefix.data(), kPrefix.size());
}

void WriteToDocument(const unsigned char* bytes, std::size_t count) {
  std::size_t written = 0;
  int err = platform::Get().Write(gDocument.Output, bytes, count, written);
  if (err != 0) platform::Get().RunTimeError(err);
  if (written < count) platform::Get().RunTimeError(platform::dos::kShortWrite);
}

int PassToDocument(const unsigned char* bytes, std::size_t count, std::size_t& written) {
  if (gDocument.Sink != nullptr) return gDocument.Sink->Take(bytes, count, written);
  return platform::Get().Write(gDocument.Output, bytes, count, written);
}

void FinishDocument() {
  const ConversionSettings& s = gSettings;
  if (gDocument.HeadingParagraphOpen && s.ProtectHeadings[s.CurrentContext]) {
    AppendText(wp::CodesFor(s.WritingWp50).BlockProtectOff);
  }
  if (s.CurrentContext == Footnote) CloseFootnote();
  FlushAll();
  if (gDocument.Sink != nullptr) {
    int sinkErr = gDocument.Sink->Finish();
    gDocument.Sink = nullptr;
    if (sinkErr != 0) platform::Get().RunTimeError(sinkErr);
  }

  int err = gDocument.Input.Close();
  if (err != 0) platform::Get().RunTimeError(err);
  platform::FileHandle out = gDocument.Output;
  gDocument.Output = platform::kNoFile;  // nothing more goes to it, not even from the end handler
  err = platform::Get().CommitTempFile(out);
  if (err != 0) platform::Get().RunTimeError(err);
}

}  // namespace talvo

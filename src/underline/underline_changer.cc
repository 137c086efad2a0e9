#include "underline/underline_changer.h"

#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "platform/platform.h"
#include "settings/run_state.h"
#include "textutil/ascii.h"
#include "textutil/counted_string.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

namespace dos = platform::dos;
using platform::FileHandle;
using platform::OpenMode;

constexpr std::size_t kHalfSize = kFileImageSize / 2;
// Header words that bound the outline-text area (little-endian, inclusive).
constexpr std::size_t kAreaStartOffset = 134;
constexpr std::size_t kAreaEndOffset = 138;

constexpr unsigned char kLessThan = 0x3C;

// What besides text after a code lets it stand before text.
enum class ControlCase { kTabThenText, kThreeZeros };

struct CodePass {
  unsigned char code;
  unsigned char marker;
  ControlCase control;
};

// In this order: the second pass sees the markers of the first.
constexpr CodePass kPasses[] = {
    {0x0F, '~', ControlCase::kTabThenText},
    {0x10, '^', ControlCase::kThreeZeros},
};

void CloseOrFail(FileHandle h) {
  int err = platform::Get().Close(h);
  if (err != 0) platform::Get().RunTimeError(err);
}

// Reads count bytes into buf; anything less is a run-time error.
void ReadOrFail(FileHandle h, unsigned char* buf, std::size_t count) {
  std::size_t got = 0;
  int err = platform::Get().Read(h, buf, count, got);
  if (err != 0) platform::Get().RunTimeError(err);
  if (got < count) platform::Get().RunTimeError(dos::kShortRead);
}

void WriteOrFail(FileHandle h, const unsigned char* buf, std::size_t count) {
  std::size_t written = 0;
  int err = platform::Get().Write(h, buf, count, written);
  if (err != 0) platform::Get().RunTimeError(err);
  if (written < count) platform::Get().RunTimeError(dos::kShortWrite);
}

// The extension of the name's last component: its characters after the last
// dot, which must be PCO in any case. Dots in folder names play no part, and
// NOTES.PCO.BAK is no .PCO file.
bool HasPcoExtension(const FileName& name) {
  Bytes text = name.bytes();
  std::size_t dot = text.size();
  for (std::size_t i = text.size(); i > 0; --i) {
    unsigned char c = text[i - 1];
    if (c == '\\' || c == ':') break;
    if (c == '.') {
      dot = i - 1;
      break;
    }
  }
  if (dot == text.size()) return false;
  CountedString<4> ext(text.subspan(dot + 1));
  UpperCaseAscii(ext);
  return ext.view() == "PCO";
}

std::size_t WordAt(const unsigned char* image, std::size_t offset) {
  return static_cast<std::size_t>(image[offset] | (image[offset + 1] << 8));
}

// The byte at offset, or 00 when it lies past the data.
unsigned char ByteAt(std::span<const unsigned char> data, std::size_t offset) {
  return offset < data.size() ? data[offset] : 0;
}

// Whether the code at p stands before text: a byte of 20 or more other than
// <, or the pass's control case.
bool CodeStandsBeforeText(std::span<const unsigned char> data, std::size_t p, ControlCase control) {
  unsigned char a = ByteAt(data, p + 1);
  if (a >= 0x20) return a != kLessThan;
  unsigned char b = ByteAt(data, p + 2);
  if (control == ControlCase::kTabThenText) return a == kTab && b > 0x1F;
  unsigned char c = ByteAt(data, p + 3);
  return a == 0 && b == 0 && c == 0;
}

void MarkPass(std::span<unsigned char> data, std::size_t first, std::size_t stop,
              const CodePass& pass) {
  for (std::size_t p = first; p < stop; ++p) {
    const void* hit = std::memchr(data.data() + p, pass.code, stop - p);
    if (hit == nullptr) return;
    p = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data.data());
    if (CodeStandsBeforeText(data, p, pass.control)) data[p] = pass.marker;
  }
}

}  // namespace

void MarkUnderlineCodes(std::span<unsigned char> data, std::size_t start, std::size_t count) {
  // Codes are looked for only in the data, whatever the header claims.
  if (start >= data.size()) return;
  std::size_t stop = count < data.size() - start ? start + count : data.size();
  for (const CodePass& pass : kPasses) MarkPass(data, start, stop, pass);
}

// The file's size is known before it is read: a file too big for the image
// is not read at all.
bool UnderlineChanger::ReadFile(platform::FileHandle input, std::size_t& size) {
  std::int64_t fileSize = 0;
  int err = platform::Get().Size(input, fileSize);
  if (err != 0) platform::Get().RunTimeError(err);
  if (fileSize > static_cast<std::int64_t>(kFileImageSize)) return false;
  size = static_cast<std::size_t>(fileSize);
  ConWriteLine("Reading input file");
  unsigned char* image = image_.data();
  if (size <= kHalfSize) {
    ReadOrFail(input, image, size);
  } else {
    ReadOrFail(input, image, kHalfSize);
    ReadOrFail(input, image + kHalfSize, size - kHalfSize);
  }
  return true;
}

// The standard input's size shows only as it is read: up to the image's,
// and a byte more if there is one.
bool UnderlineChanger::ReadStandardInput(platform::FileHandle input, std::size_t& size) {
  ConWriteLine("Reading input file");
  int err = platform::Get().Read(input, image_.data(), kFileImageSize, size);
  if (err != 0) platform::Get().RunTimeError(err);
  if (size < kFileImageSize) return true;
  unsigned char more = 0;
  std::size_t extra = 0;
  err = platform::Get().Read(input, &more, 1, extra);
  if (err != 0) platform::Get().RunTimeError(err);
  return extra == 0;
}

Stop UnderlineChanger::Run(const RunState& run) {
  platform::Platform& host = platform::Get();
  if (!host.MemoryAvailable(kFileImageSize)) {
    return Stop::Fatal("Not enough memory for this option. Aborting.");
  }
  // The standard input has no name to tell.
  if (!run.InputIsStandard && !HasPcoExtension(run.InputFileName)) {
    return Stop::Fatal("Input must be a .PCO file. Aborting.");
  }

  FileHandle input = platform::kNoFile;
  int err = run.InputIsStandard ? host.OpenStandardInput(input)
                                : host.Open(run.InputHostName, OpenMode::kRead, input);
  if (err != 0) return Stop::Fatal("Cannot find or read input file.").Of(StopFile::kInput, err);
  // The copy takes the output's place only once it is whole.
  FileHandle output = platform::kNoFile;
  err = run.OutputIsStandard ? host.OpenStandardOutput(output)
                             : host.CreateTempFile(run.OutputHostName, output);
  if (err != 0) {
    CloseOrFail(input);
    return Stop::Fatal("Cannot create output file.").Of(StopFile::kOutput, err);
  }

  // Zeroed, so that a header word past a short file's data reads as 00.
  unsigned char* image = image_.data();
  image_.fill(0);

  std::size_t size = 0;
  if (!(run.InputIsStandard ? ReadStandardInput(input, size) : ReadFile(input, size))) {
    host.DiscardTempFile(output);
    CloseOrFail(input);
    return Stop::Fatal("Sorry. File is bigger than 65536 bytes.");
  }

  std::size_t start = WordAt(image, kAreaStartOffset);
  std::size_t end = WordAt(image, kAreaEndOffset);
  // A start past the end leaves nothing to search; an end past the data
  // stands for the data's last byte, as MarkUnderlineCodes stops there.
  std::size_t count = start <= end ? end - start + 1 : 0;
  MarkUnderlineCodes(std::span<unsigned char>(image, size), start, count);

  WriteOrFail(output, image, size);
  // Nothing that can fail comes after the copy takes the output's place.
  CloseOrFail(input);
  if (int commit = host.CommitTempFile(output); commit != 0) host.RunTimeError(commit);
  return Stop::None();
}

}  // namespace talvo

#include "underline/underline_changer.h"

#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "platform/platform.h"
#include "shell/run_state.h"
#include "shell/stops.h"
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

constexpr unsigned char kTab = 0x09;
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

// The whole file in memory: two halves of 32768 bytes, one directly after
// the other, so that an offset in the area is the same offset in the file.
unsigned char gFileImage[kFileImageSize];

[[noreturn]] void Stop(std::string_view message) {
  ConBellLine(message);
  FatalStop();
}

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

// The characters after the first dot of the whole name, so that a dot in a
// directory name fails the test; a name without a dot has no extension.
bool HasPcoExtension(const FileName& name) {
  int dot = CharPos('.', name.bytes());
  if (dot == 0) return false;
  std::size_t from = static_cast<std::size_t>(dot);
  std::size_t n = name.size() - from < 3 ? name.size() - from : 3;
  CountedString<3> ext(Bytes(name.data() + from, n));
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

void ChangeUnderlineCodes() {
  platform::Platform& host = platform::Get();
  if (!host.MemoryAvailable(kFileImageSize)) {
    Stop("Not enough memory for this option. Aborting.");
  }
  if (!HasPcoExtension(gRun.InputFileName)) Stop("Input must be a .PCO file. Aborting.");

  FileHandle input = platform::kNoFile;
  if (host.Open(gRun.InputHostName, OpenMode::kReadWrite, input) != 0) {
    Stop("Cannot find or read input file.");
  }
  // The copy takes the output's place only once it is whole.
  FileHandle output = platform::kNoFile;
  if (host.CreateTempFile(gRun.OutputHostName, output) != 0) {
    CloseOrFail(input);
    Stop("Cannot create output file.");
  }

  // Zeroed, so that a header word past a short file's data reads as 00.
  unsigned char* image = gFileImage;
  std::memset(image, 0, kFileImageSize);

  std::int32_t fileSize = 0;
  int err = host.Size(input, fileSize);
  if (err != 0) host.RunTimeError(err);
  if (fileSize > static_cast<std::int32_t>(kFileImageSize)) {
    CloseOrFail(output);
    CloseOrFail(input);
    Stop("Sorry. File is bigger than 65536 bytes.");
  }
  std::size_t size = static_cast<std::size_t>(fileSize);

  ConWriteLine("Reading input file");
  if (size <= kHalfSize) {
    ReadOrFail(input, image, size);
  } else {
    ReadOrFail(input, image, kHalfSize);
    ReadOrFail(input, image + kHalfSize, size - kHalfSize);
  }

  std::size_t start = WordAt(image, kAreaStartOffset);
  std::size_t end = WordAt(image, kAreaEndOffset);
  // A start past the end leaves nothing to search; an end past the data
  // stands for the data's last byte, as MarkUnderlineCodes stops there.
  std::size_t count = start <= end ? end - start + 1 : 0;
  MarkUnderlineCodes(std::span<unsigned char>(image, size), start, count);

  WriteOrFail(output, image, size);
  if (int commit = host.CommitTempFile(output); commit != 0) host.RunTimeError(commit);
  CloseOrFail(input);
}

}  // namespace talvo

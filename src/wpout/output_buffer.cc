#include "wpout/output_buffer.h"

#include <cstring>

#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "textutil/ascii.h"
#include "textutil/text_utils.h"
#include "wpout/document.h"
#include "wpout/wp_codes.h"

namespace talvo {

namespace {

// The nominal area is 15,000 bytes, but appends go on into a fixed reserve
// rather than writing early, so a paragraph or an open 5.0 footnote stays
// whole in memory. Static, so memory stays bounded and nothing is allocated.
constexpr std::int32_t kAreaBytes = 1 << 20;
unsigned char gArea[kAreaBytes];

std::int32_t Pending() {
  return gOutput.FillPosition - 1;
}

// Writes the first count pending bytes in one block and moves the rest to
// the front. On a failed or short write, the bytes that did reach the file
// leave the buffer first, so the end handler writes only what is missing.
void WriteFront(std::int32_t count) {
  if (count <= 0) return;
  std::size_t written = 0;
  int err = PassToDocument(gArea, static_cast<std::size_t>(count), written);
  if (written > static_cast<std::size_t>(count)) written = static_cast<std::size_t>(count);
  auto done = static_cast<std::int32_t>(written);
  std::memmove(gArea, gArea + done, static_cast<std::size_t>(Pending() - done));
  gOutput.FillPosition -= done;
  if (gOutput.HeldFrom > 0) gOutput.HeldFrom -= done;
  if (err != 0) platform::Get().RunTimeError(err);
  if (done < count) platform::Get().RunTimeError(platform::dos::kShortWrite);
}

// Writes early to make room for count more bytes, never an open 5.0
// footnote.
void WriteEarly(std::int32_t count) {
  WriteFront(gOutput.HeldFrom > 0 ? gOutput.HeldFrom - 1 : Pending());
  // Still no room: an open footnote of close to a megabyte, which the
  // footnote length check stops long before.
  if (Pending() + count > kAreaBytes) platform::Get().RunTimeError(platform::dos::kHeapOverflow);
}

// Makes room for count more bytes. Only when the whole area would be passed
// is anything written early.
inline void MakeRoom(std::int32_t count) {
  if (Pending() + count > kAreaBytes) WriteEarly(count);
}

}  // namespace

void AppendBytes(const unsigned char* bytes, std::int32_t count) {
  if (count <= 0) return;
  MakeRoom(count);
  std::memcpy(gArea + Pending(), bytes, static_cast<std::size_t>(count));
  gOutput.FillPosition += count;
}

unsigned char* AppendSpace(std::int32_t most) {
  if (most > 0) MakeRoom(most);
  return gArea + Pending();
}

void AppendUsed(std::int32_t count) {
  if (count > 0) gOutput.FillPosition += count;
}

void AppendText(Bytes text) {
  AppendBytes(text.data(), static_cast<std::int32_t>(text.size()));
}

void FlushIfFull() {
  if (gOutput.FillPosition > kFlushThreshold) FlushAll();
}

void FlushAll() {
  WriteFront(Pending());
}

void PatchWord(std::int32_t p, std::uint16_t value) {
  // A position no longer pending has nothing to patch; ignore it rather
  // than write outside the pending bytes.
  if (p < 1 || p + 1 > Pending()) return;
  gArea[p - 1] = static_cast<unsigned char>(value & 0xFF);
  gArea[p] = static_cast<unsigned char>(value >> 8);
}

unsigned char PendingByte(std::int32_t p) {
  if (p < 1 || p > Pending()) return 0;
  return gArea[p - 1];
}

void EmitSpacing(std::int16_t n) {
  auto lines = static_cast<unsigned char>(n & 0xFF);
  if (!gSettings.WritingWp50) {
    unsigned char code[4];
    std::memcpy(code, wp::Wp42SpacingTemplate.data(), sizeof code);
    code[wp::Wp42SpacingOffset] = static_cast<unsigned char>((2 * n) & 0xFF);
    AppendText(Bytes(code, sizeof code));
    return;
  }
  unsigned char code[wp::Wp50LineSpacingTemplate.size()];
  std::memcpy(code, wp::Wp50LineSpacingTemplate.data(), sizeof code);
  code[wp::Wp50LineSpacingOffset] = 0x00;
  code[wp::Wp50LineSpacingOffset + 1] = lines;
  AppendBytes(code, static_cast<std::int32_t>(sizeof code));
}

void EmitTabs(std::int16_t n) {
  if (TabsAreText()) {
    AppendText(RepeatChar(n, kTab));
    return;
  }
  for (std::int16_t k = 1; k <= n; ++k) {
    AppendBytes(wp::Wp50TabTemplate.data(), static_cast<std::int32_t>(wp::Wp50TabTemplate.size()));
  }
}

bool TabsAreText() {
  return !gSettings.WritingWp50;
}

void EmitParagraphNumber(unsigned char levelByte) {
  if (!gSettings.WritingWp50) {
    wp::Code<wp::Wp42ParagraphNumberTemplate.size()> number = wp::Wp42ParagraphNumberTemplate;
    number[wp::Wp42ParagraphNumberLevelOffset] = levelByte;
    AppendText(wp::B(number));
    AppendText(wp::B(wp::Wp42Indent));
    return;
  }
  wp::Code<wp::Wp50ParagraphNumberTemplate.size()> number = wp::Wp50ParagraphNumberTemplate;
  number[wp::Wp50ParagraphNumberLevelOffset] = levelByte;
  AppendBytes(number.data(), static_cast<std::int32_t>(number.size()));
  AppendBytes(wp::Wp50IndentTemplate.data(),
              static_cast<std::int32_t>(wp::Wp50IndentTemplate.size()));
}

void EmitCentre() {
  if (!gSettings.WritingWp50) {
    AppendText(wp::B(wp::Wp42Centre));
    return;
  }
  unsigned char code[wp::Wp50TabTemplate.size()];
  std::memcpy(code, wp::Wp50TabTemplate.data(), sizeof code);
  code[wp::Wp50CentreOffset] = wp::Wp50CentreFlag;
  AppendBytes(code, static_cast<std::int32_t>(sizeof code));
}

}  // namespace talvo

#include "wpout/footnote_codes.h"

#include "settings/conversion_settings.h"
#include "wpout/output_buffer.h"
#include "wpout/wp_codes.h"

namespace talvo {

namespace {

// The buffer may have moved an open footnote to its front while writing out
// what came before it; HeldFrom always marks the start code.
std::int32_t LengthPosition() {
  if (gOutput.HeldFrom > 0) gFootnoteCodes.FootnoteLengthPosition = gOutput.HeldFrom + 2;
  return gFootnoteCodes.FootnoteLengthPosition;
}

}  // namespace

void OpenFootnote() {
  if (!gSettings.WritingWp50) {
    AppendText(wp::B(wp::Wp42FootnoteStart));
    return;
  }
  FlushIfFull();
  gFootnoteCodes.FootnoteLengthPosition =
      gOutput.FillPosition + static_cast<std::int32_t>(wp::Wp50FootnoteStartLengthOffset);
  gOutput.HeldFrom = gOutput.FillPosition;
  AppendBytes(wp::Wp50FootnoteStartTemplate.data(),
              static_cast<std::int32_t>(wp::Wp50FootnoteStartTemplate.size()));
}

std::int32_t OpenFootnoteLength() {
  return gOutput.FillPosition - LengthPosition() + 2;
}

void CloseFootnote() {
  if (!gSettings.WritingWp50) {
    unsigned char end = wp::Wp42FootnoteEnd;
    AppendText(Bytes(&end, 1));
    return;
  }
  auto n = static_cast<std::uint16_t>(OpenFootnoteLength());
  PatchWord(LengthPosition(), n);
  wp::Code<4> endCode = wp::Wp50FootnoteEndTemplate;
  endCode[0] = static_cast<unsigned char>(n & 0xFF);
  endCode[1] = static_cast<unsigned char>(n >> 8);
  AppendText(wp::B(endCode));
  gOutput.HeldFrom = 0;
}

}  // namespace talvo

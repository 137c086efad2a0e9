#include "wpout/footnote_codes.h"

#include "wpout/document.h"
#include "wpout/wp_codes.h"

namespace talvo {

namespace {

// The buffer may have moved an open footnote to its front while writing out
// what came before it; HeldFrom always marks the start code.
std::int32_t LengthPosition(Document& doc) {
  if (doc.Buffer.HeldFrom() > 0) doc.Footnotes.FootnoteLengthPosition = doc.Buffer.HeldFrom() + 2;
  return doc.Footnotes.FootnoteLengthPosition;
}

}  // namespace

void OpenFootnote(Document& doc) {
  OutputBuffer& out = doc.Buffer;
  if (!doc.Wp50()) {
    out.AppendText(wp::B(wp::Wp42FootnoteStart));
    return;
  }
  out.FlushIfFull();
  doc.Footnotes.FootnoteLengthPosition =
      out.FillPosition() + static_cast<std::int32_t>(wp::Wp50FootnoteStartLengthOffset);
  out.HoldFrom(out.FillPosition());
  wp::Code<wp::Wp50FootnoteStartTemplate.size()> start = wp::Wp50FootnoteStartTemplate;
  const auto number = static_cast<std::uint16_t>(++doc.Footnotes.Count);
  start[wp::Wp50FootnoteNumberOffset] = static_cast<unsigned char>(number & 0xFF);
  start[wp::Wp50FootnoteNumberOffset + 1] = static_cast<unsigned char>(number >> 8);
  out.AppendText(wp::B(start));
  doc.MainTextPosition = doc.Position;
  doc.Position = CodePosition{};
}

std::int32_t OpenFootnoteLength(Document& doc) {
  return doc.Buffer.FillPosition() - LengthPosition(doc) + 2;
}

void CloseFootnote(Document& doc) {
  OutputBuffer& out = doc.Buffer;
  if (!doc.Wp50()) {
    unsigned char end = wp::Wp42FootnoteEnd;
    out.AppendText(Bytes(&end, 1));
    return;
  }
  auto n = static_cast<std::uint16_t>(OpenFootnoteLength(doc));
  out.PatchWord(LengthPosition(doc), n);
  wp::Code<4> endCode = wp::Wp50FootnoteEndTemplate;
  endCode[0] = static_cast<unsigned char>(n & 0xFF);
  endCode[1] = static_cast<unsigned char>(n >> 8);
  out.AppendText(wp::B(endCode));
  out.Release();
  doc.Position = doc.MainTextPosition;
}

}  // namespace talvo

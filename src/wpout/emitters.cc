#include "wpout/emitters.h"

#include <cstring>

#include "wpout/wp_codes.h"

namespace talvo {

namespace {

// The first tab stop to the right of position.
std::int32_t NextTabStop(std::int32_t position) {
  return (position / wp::Wp50TabStopDistance + 1) * wp::Wp50TabStopDistance;
}

template <std::size_t N>
void PutWord(wp::Code<N>& code, std::size_t offset, std::int32_t value) {
  const auto word = static_cast<std::uint16_t>(value);
  code[offset] = static_cast<unsigned char>(word & 0xFF);
  code[offset + 1] = static_cast<unsigned char>(word >> 8);
}

void AppendWp50Indent(Document& doc, bool leftAndRight) {
  wp::Code<wp::Wp50IndentTemplate.size()> code =
      leftAndRight ? wp::Wp50IndentFlag1Template : wp::Wp50IndentTemplate;
  CodePosition& at = doc.Position;
  const std::int32_t stop = NextTabStop(at.At);
  PutWord(code, wp::Wp50IndentMoveOffset, stop - at.At);
  PutWord(code, wp::Wp50IndentPositionOffset, stop);
  PutWord(code, wp::Wp50IndentMarginOffset, stop);
  at.At = at.Margin = stop;
  doc.Buffer.AppendText(wp::B(code));
}

}  // namespace

void EmitSpacing(Document& doc, std::int16_t n) {
  auto lines = static_cast<unsigned char>(n & 0xFF);
  if (!doc.Wp50()) {
    unsigned char code[4];
    std::memcpy(code, wp::Wp42SpacingTemplate.data(), sizeof code);
    code[wp::Wp42SpacingOffset] = static_cast<unsigned char>((2 * n) & 0xFF);
    doc.Buffer.AppendText(Bytes(code, sizeof code));
    return;
  }
  unsigned char code[wp::Wp50LineSpacingTemplate.size()];
  std::memcpy(code, wp::Wp50LineSpacingTemplate.data(), sizeof code);
  code[wp::Wp50LineSpacingOffset] = 0x00;
  code[wp::Wp50LineSpacingOffset + 1] = lines;
  doc.Buffer.AppendBytes(code, static_cast<std::int32_t>(sizeof code));
}

void StartLineCodes(Document& doc) {
  doc.Position = CodePosition{};
}

void EmitTabs(Document& doc, std::int16_t n) {
  if (TabsAreText(doc)) {
    doc.Buffer.AppendText(RepeatChar(n, kTab));
    return;
  }
  for (std::int16_t k = 1; k <= n; ++k) {
    wp::Code<wp::Wp50TabTemplate.size()> code = wp::Wp50TabTemplate;
    const std::int32_t stop = NextTabStop(doc.Position.At);
    PutWord(code, wp::Wp50TabTextStartOffset, stop);
    PutWord(code, wp::Wp50TabPositionOffset, stop);
    doc.Position.At = stop;
    doc.Buffer.AppendText(wp::B(code));
  }
}

void EmitIndent(Document& doc, bool leftAndRight) {
  if (!doc.Wp50()) {
    doc.Buffer.AppendText(wp::B(leftAndRight ? wp::Wp42LeftRightIndent : wp::Wp42Indent));
    return;
  }
  AppendWp50Indent(doc, leftAndRight);
}

void EmitEndOfIndent(Document& doc) {
  if (!doc.Wp50()) {
    doc.Buffer.AppendText(wp::B(wp::Wp42EndOfIndent));
    return;
  }
  wp::Code<wp::Wp50EndOfIndent.size()> code = wp::Wp50EndOfIndent;
  PutWord(code, wp::Wp50EndOfIndentMarginOffset, doc.Position.Margin);
  doc.Buffer.AppendText(wp::B(code));
}

void EmitParagraphNumber(Document& doc, unsigned char levelByte) {
  if (!doc.Wp50()) {
    wp::Code<wp::Wp42ParagraphNumberTemplate.size()> number = wp::Wp42ParagraphNumberTemplate;
    number[wp::Wp42ParagraphNumberLevelOffset] = levelByte;
    doc.Buffer.AppendText(wp::B(number));
    doc.Buffer.AppendText(wp::B(wp::Wp42Indent));
    return;
  }
  wp::Code<wp::Wp50ParagraphNumberTemplate.size()> number = wp::Wp50ParagraphNumberTemplate;
  number[wp::Wp50ParagraphNumberLevelOffset] = levelByte;
  doc.Buffer.AppendText(wp::B(number));
  AppendWp50Indent(doc, false);
}

void EmitCentre(Document& doc) {
  if (!doc.Wp50()) {
    doc.Buffer.AppendText(wp::B(wp::Wp42Centre));
    return;
  }
  wp::Code<wp::Wp50TabTemplate.size()> code = wp::Wp50TabTemplate;
  code[wp::Wp50CentreOffset] = wp::Wp50CentreFlag;
  PutWord(code, wp::Wp50TabPositionOffset, wp::Wp50CentrePosition);
  doc.Buffer.AppendText(wp::B(code));
}

}  // namespace talvo

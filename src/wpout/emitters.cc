#include "wpout/emitters.h"

#include <cstring>

#include "wpout/wp_codes.h"

namespace talvo {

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

void EmitTabs(Document& doc, std::int16_t n) {
  if (TabsAreText(doc)) {
    doc.Buffer.AppendText(RepeatChar(n, kTab));
    return;
  }
  for (std::int16_t k = 1; k <= n; ++k) doc.Buffer.AppendText(wp::B(wp::Wp50TabTemplate));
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
  doc.Buffer.AppendText(wp::B(wp::Wp50IndentTemplate));
}

void EmitCentre(Document& doc) {
  if (!doc.Wp50()) {
    doc.Buffer.AppendText(wp::B(wp::Wp42Centre));
    return;
  }
  wp::Code<wp::Wp50TabTemplate.size()> code = wp::Wp50TabTemplate;
  code[wp::Wp50CentreOffset] = wp::Wp50CentreFlag;
  doc.Buffer.AppendText(wp::B(code));
}

}  // namespace talvo

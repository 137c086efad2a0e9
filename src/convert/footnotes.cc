#include "convert/footnotes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"
#include "wpout/document.h"
#include "wpout/footnote_codes.h"

namespace talvo {

namespace {

// The opening delimiter is the tag and the one character after it.
constexpr std::size_t kStartDelimiterLength = FootnoteStartTag.size() + 1;

// Position of the first start tag in s, 0 when there is none.
// Every line passes here, so the tag's first byte is looked for with memchr.
int StartTagPos(Bytes s) {
  Bytes tag = AsBytes(FootnoteStartTag);
  std::size_t at = 0;
  while (s.size() - at >= tag.size()) {
    const void* hit = std::memchr(s.data() + at, tag[0], s.size() - at - tag.size() + 1);
    if (hit == nullptr) return 0;
    at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - s.data());
    if (std::memcmp(s.data() + at, tag.data(), tag.size()) == 0) return static_cast<int>(at) + 1;
    ++at;
  }
  return 0;
}

// The remainder takes the line from position k on; the line keeps the
// characters before it.
void CutAt(Str255& line, int k, Str255& remainder) {
  auto at = static_cast<std::size_t>(k);
  remainder.Assign(line.bytes().subspan(at - 1));
  line.SetLength(at - 1);
}

// "line N in structured file. Aborting." as a line, N the line in reserve.
void WriteLineNumberTail(std::int32_t lineNumber) {
  ConWrite("line ");
  ConWrite(DecimalText(lineNumber < 0 ? 0 : lineNumber));
  ConWriteLine(" in structured file. Aborting.");
}

Stop DelimiterError(std::int32_t lineNumber) {
  ConBellLine("Missing footnote delimiter at or before");
  WriteLineNumberTail(lineNumber);
  return Stop::Fatal();
}

Stop HandleInMainText(Context& context, Str255& pendingLine, Str255& remainder,
                      std::int32_t lineNumber, FootnoteCode& code) {
  int p = StartTagPos(pendingLine.bytes());
  if (p == 0) return Stop::None();  // a backslash in main text is text
  if (p > 1) {
    // The text in front of the footnote goes out first.
    CutAt(pendingLine, p, remainder);
    return Stop::None();
  }
  code = FootnoteCode::kStart;
  pendingLine.Delete(1, kStartDelimiterLength);
  int q = CharPos(FootnoteEndChar, pendingLine.bytes());
  if (q > 0) {
    CutAt(pendingLine, q, remainder);
  } else if (StartTagPos(pendingLine.bytes()) > 0) {
    return DelimiterError(lineNumber);
  }
  context = Context::Footnote;
  return Stop::None();
}

Stop HandleInFootnote(Context& context, unsigned char endByte, Str255& pendingLine,
                      Str255& remainder, std::int32_t lineNumber, FootnoteCode& code) {
  int q = CharPos(FootnoteEndChar, pendingLine.bytes());
  if (q == 0) {
    if (StartTagPos(pendingLine.bytes()) > 0) return DelimiterError(lineNumber);
    return Stop::None();
  }
  if (q > 1) {
    // The footnote text in front of the end character goes out first.
    CutAt(pendingLine, q, remainder);
    return Stop::None();
  }
  context = Context::MainText;
  if (endByte != 0) {
    // The end character itself becomes the end code and goes out as the
    // first character of the piece.
    pendingLine.At(1) = endByte;
  } else {
    pendingLine.Delete(1, 1);
    code = FootnoteCode::kEnd;
  }
  int p = StartTagPos(pendingLine.bytes());
  if (p > 0) CutAt(pendingLine, p, remainder);
  return Stop::None();
}

}  // namespace

Stop HandleFootnoteDelimiters(Context& context, unsigned char endByte, Str255& pendingLine,
                              Str255& remainder, std::int32_t lineNumber, FootnoteCode& code) {
  remainder.Clear();
  code = FootnoteCode::kNone;
  if (context == Context::MainText)
    return HandleInMainText(context, pendingLine, remainder, lineNumber, code);
  return HandleInFootnote(context, endByte, pendingLine, remainder, lineNumber, code);
}

// A footnote code that carries its length has a field of 16 bits; a longer
// footnote would be written with a wrong length, so the run stops before
// that.
Stop CheckFootnoteLength(Document& doc, Context context, std::int32_t lineNumber) {
  if (FootnoteLengthFits(doc, context)) return Stop::None();
  ConBell();
  ConWrite("Footnote too long at or before ");
  WriteLineNumberTail(lineNumber);
  return Stop::Fatal();
}

bool FootnoteLengthFits(Document& doc, Context context) {
  // A footnote that ends at a byte has no length to carry.
  const wp::RoleCodes& codes = doc.Codes();
  if (codes.FootnoteEndsAtByte || context != Context::Footnote) return true;
  return OpenFootnoteLength(doc) <= codes.MaxFootnoteLength;
}

}  // namespace talvo

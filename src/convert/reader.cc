#include "convert/reader.h"

#include "convert/footnotes.h"
#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"
#include "wpout/document.h"
#include "wpout/output_buffer.h"
#include "wpout/wp_codes.h"

namespace talvo {

namespace {

constexpr unsigned char kTab = 0x09;
constexpr unsigned char kBlank = 0x20;
constexpr int kBlanksPerTab = 5;

// The user is told of every line that was cut; lineInFile counts the
// file's lines from 1.
void NoticeLongLine(std::int32_t lineInFile) {
  ConWrite("Line ");
  ConWrite(DecimalText(lineInFile));
  ConWriteLine(
      " of the structured file is longer than 255 characters; the rest of it was left out.");
}

// One line of the file into PendingLine: 255 characters at most, the rest
// of a longer line skipped together with the line end; true when there was
// such a rest.
bool ReadPendingLine() {
  Str255& p = gReader.PendingLine;
  p.SetLength(gDocument.Input.ReadChars(p.data(), p.capacity()));
  return gDocument.Input.SkipLine();
}

bool IsHeadingLine(const Str255& line) {
  return line.size() >= HeadTag.size() &&
         BytesEqual(line.data(), AsBytes(HeadTag).data(), static_cast<int>(HeadTag.size()));
}

bool IsCommandLine(const Str255& line) {
  if (line.size() < 2 || line.At(1) != CommandChar) return false;
  unsigned char letter = line.At(2);
  if (letter >= 'a' && letter <= 'z') letter = static_cast<unsigned char>(letter - 0x20);
  return CharPos(letter, AsBytes(CommandLetters)) > 0;
}

// Reads and prepares the next line in reserve: trailing tabs dropped,
// leading tabs as five blanks each, a blank line emptied.
void ReadNextPending() {
  gReader.PendingIsHeading = false;
  gReader.PendingIsCommand = false;
  bool cut = ReadPendingLine();
  ++gReader.LineNumber;
  Str255& p = gReader.PendingLine;
  StripTrailingChar(p, kTab);
  int tabs = StripLeadingCharCount(p, kTab);
  if (tabs > 0) {
    // Its leading tabs, as blanks, can take the line past 255 characters.
    const std::size_t length = p.size() + static_cast<std::size_t>(kBlanksPerTab * tabs);
    p.Insert(1, RepeatChar(kBlanksPerTab * tabs, kBlank));
    cut = cut || length > p.capacity();
  }
  if (cut) NoticeLongLine(gReader.LineNumber + 1);
  ClearIfBlank(p);
}

void AppendEndCode(LineText& line, bool endsParagraph) {
  if (endsParagraph) {
    if (!line.empty() && line.Last() == kBlank) {
      line.Last() = wp::HardReturn;
    } else {
      line.Append(wp::HardReturn);
    }
    return;
  }
  // The line's storage holds one more than 255, so a full line keeps its code.
  if (!line.empty() && line.Last() == kBlank && !SentenceEnd(line)) {
    line.Last() = wp::SoftReturn;
  } else {
    line.Append(wp::SoftReturn);
  }
}

}  // namespace

void ReadFirstLine() {
  // Copied through tools that write LF alone, a file says so at its first
  // line end.
  gDocument.Input.SetLineEnds(platform::LineEnds::kFirstEndDecides);
  if (ReadPendingLine()) NoticeLongLine(1);
}

bool NextLine(LineText& line, bool& endsParagraph, bool& isHeading, bool& isCommand) {
  CheckFootnoteLength();
  if (gReader.EndOfInput) return false;
  isCommand = gReader.PendingIsCommand;
  isHeading = gReader.PendingIsHeading;

  const bool hadText = !gReader.PendingLine.empty();
  Str255 remainder;
  const bool inFootnote = gSettings.CurrentContext == Footnote;
  HandleFootnoteDelimiters(gReader.PendingLine, remainder);
  gReader.StartsWithFootnoteEnd =
      inFootnote && gSettings.CurrentContext == MainText && !gSettings.WritingWp50;
  line.Assign(gReader.PendingLine);
  gReader.EmptiedByFootnote = false;

  if (!remainder.empty()) {
    // A piece of a line cut at a footnote delimiter: no end code, and it
    // never ends a paragraph (that would put a paragraph's closing codes in
    // the middle of the line); the last piece settles the paragraph.
    endsParagraph = false;
    gReader.PendingLine = remainder;
    gReader.PendingIsHeading = false;
    gReader.PendingIsCommand = false;
  } else {
    // All of the line's text may have gone to the footnote step (the pieces
    // in front of a footnote's end, or the end character itself): what is
    // left ends the line, but it is not a blank line.
    gReader.EmptiedByFootnote = hadText && line.empty();
    if (gDocument.Input.AtEnd()) {
      endsParagraph = true;
      gReader.EndOfInput = true;
    } else {
      ReadNextPending();
      const Str255& p = gReader.PendingLine;
      endsParagraph = line.empty() && !gReader.EmptiedByFootnote;
      if (p.empty() || p.At(1) == kBlank) {
        endsParagraph = true;
      } else if (IsHeadingLine(p)) {
        endsParagraph = true;
        gReader.PendingIsHeading = true;
        // A short heading as the file's last line is never handed out.
        if (gDocument.Input.AtEnd() && p.size() <= 10) gReader.EndOfInput = true;
      } else if (IsCommandLine(p)) {
        endsParagraph = true;
        gReader.PendingIsCommand = true;
      }
    }
    AppendEndCode(line, endsParagraph);
  }

  if (endsParagraph && (gSettings.CurrentContext == MainText || !gSettings.WritingWp50)) {
    FlushIfFull();
  }
  return true;
}

bool SentenceEnd(const LineText& line) {
  const auto len = static_cast<int>(line.size());
  const unsigned char underlineOff = gSettings.UnderlineOffChar;
  int i = len - 1;
  while (i > 0) {
    unsigned char c = line.At(static_cast<std::size_t>(i));
    if (c != '\'' && c != '"' && c != ')' && c != ']' && c != underlineOff &&
        c != wp::UnderlineOffCode) {
      break;
    }
    --i;
  }
  if (i <= 0) return false;
  unsigned char mark = line.At(static_cast<std::size_t>(i));
  if (mark != '.' && mark != '!' && mark != '?') return false;

  const Str255& p = gReader.PendingLine;
  const unsigned char underlineOn = gSettings.UnderlineOnChar;
  std::size_t k = 1;
  while (k <= p.size()) {
    unsigned char c = p.At(k);
    if (c != kTab && c != kBlank && c != underlineOn && c != wp::UnderlineOnCode) break;
    ++k;
  }
  // Nothing but blanks, tabs and underline-on markers follows: nothing
  // speaks against a sentence end.
  if (k > p.size()) return true;
  unsigned char c = p.At(k);
  if (c >= 'a' && c <= 'z') return false;
  if ((c >= '0' && c <= '9') || c == 0xE3 || c == 0xE8) {
    // A number or sign right after an abbreviation with a second full stop
    // (as in U.S. 5) goes on the same sentence.
    int m = len - 2 < 6 ? len - 2 : 6;
    if (m <= 0) return false;
    for (int pos = len - 2; pos >= len - 1 - m; --pos) {
      if (line.At(static_cast<std::size_t>(pos)) == '.') return false;
    }
  }
  return true;
}

}  // namespace talvo

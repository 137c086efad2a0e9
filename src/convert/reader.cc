#include "convert/reader.h"

#include <cstring>

#include "convert/footnotes.h"
#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"
#include "wpout/wp_codes.h"

namespace talvo {

namespace {

constexpr int kBlanksPerTab = 5;

// The user is told of every line that was cut; lineInFile counts the
// file's lines from 1.
void NoticeLongLine(std::int32_t lineInFile) {
  ConWrite("Line ");
  ConWrite(DecimalText(lineInFile));
  ConWriteLine(
      " of the structured file is longer than 255 characters; the rest of it was left out.");
}

// One line of the file into reserve: 255 characters at most, the rest of a
// longer line skipped together with the line end; true when there was such
// a rest. The line stays in the read buffer where it can; where the file
// must be read again, handed (the line handed out last, when there is one)
// moves to its store first.
bool ReadPendingLine(ReaderState& reader, LineView* handed) {
  bool longer = false;
  if (reader.Input.ViewLine(Str255::capacity(), reader.PendingText, reader.PendingReadable,
                            longer)) {
    reader.PendingInFile = true;
    return longer;
  }
  if (handed != nullptr && reader.PendingInFile) {
    Str255& kept = reader.Stores[reader.PendingStore ^ 1];
    kept.Assign(handed->Text);
    handed->Text = kept.bytes();
    handed->Readable = kept.capacity();
  }
  reader.PendingInFile = false;
  Str255& p = reader.Stores[reader.PendingStore];
  p.SetLength(reader.Input.ReadChars(p.data(), p.capacity()));
  longer = reader.Input.SkipLine();
  reader.PendingText = p.bytes();
  reader.PendingReadable = p.capacity();
  return longer;
}

// The line in reserve into its store, for a step that changes it. A view
// of the store itself shows a beginning of it (trailing tabs or a blank
// line taken off).
Str255& PendingLineToChange(ReaderState& reader) {
  Str255& p = reader.Stores[reader.PendingStore];
  if (reader.PendingText.data() == p.data()) {
    p.SetLength(reader.PendingText.size());
  } else {
    p.Assign(reader.PendingText);
  }
  reader.PendingInFile = false;
  reader.PendingReadable = p.capacity();
  return p;
}

bool IsHeadingLine(Bytes line) {
  return line.size() >= HeadTag.size() &&
         std::memcmp(line.data(), HeadTag.data(), HeadTag.size()) == 0;
}

bool IsCommandLine(Bytes line) {
  if (line.size() < 2 || line[0] != CommandChar) return false;
  unsigned char letter = line[1];
  letter = UpperAscii(letter);
  return CharPos(letter, AsBytes(CommandLetters)) > 0;
}

// Reads and prepares the next line in reserve: trailing tabs dropped,
// leading tabs as five blanks each, a blank line emptied.
void ReadNextPending(ReaderState& reader, LineView& handed) {
  reader.PendingIsHeading = false;
  reader.PendingIsCommand = false;
  bool cut = ReadPendingLine(reader, &handed);
  ++reader.LineNumber;
  Bytes& text = reader.PendingText;
  std::size_t length = text.size();
  while (length > 0 && text[length - 1] == kTab) --length;
  text = text.first(length);
  if (!text.empty() && text[0] == kTab) {
    Str255& p = PendingLineToChange(reader);
    int tabs = StripLeadingCharCount(p, kTab);
    // Its leading tabs, as blanks, can take the line past 255 characters.
    const std::size_t expanded = p.size() + static_cast<std::size_t>(kBlanksPerTab * tabs);
    p.Insert(1, RepeatChar(kBlanksPerTab * tabs, kBlank));
    cut = cut || expanded > p.capacity();
    text = p.bytes();
  }
  if (cut) NoticeLongLine(reader.LineNumber + 1);
  std::size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == kBlank) ++blanks;
  if (blanks == text.size()) text = text.first(0);
}

// Whether the footnote step may find a delimiter in the line: the start
// tag's first character, or in a footnote its end character.
bool MayHoldFootnoteDelimiter(Bytes text, std::uint8_t context) {
  if (std::memchr(text.data(), FootnoteStartTag[0], text.size()) != nullptr) return true;
  return context == Footnote && std::memchr(text.data(), FootnoteEndChar, text.size()) != nullptr;
}

// Whether the line being handed out ends a sentence, next being the line
// in reserve.
bool SentenceEnd(const ConversionSettings& s, Bytes line, Bytes next) {
  const auto len = static_cast<int>(line.size());
  const unsigned char underlineOff = s.UnderlineOffChar;
  int i = len - 1;
  while (i > 0) {
    unsigned char c = line[static_cast<std::size_t>(i - 1)];
    if (c != '\'' && c != '"' && c != ')' && c != ']' && c != underlineOff &&
        c != wp::UnderlineOffCode) {
      break;
    }
    --i;
  }
  if (i <= 0) return false;
  unsigned char mark = line[static_cast<std::size_t>(i - 1)];
  if (mark != '.' && mark != '!' && mark != '?') return false;

  Bytes p = next;
  const unsigned char underlineOn = s.UnderlineOnChar;
  std::size_t k = 0;
  while (k < p.size()) {
    unsigned char c = p[k];
    if (c != kTab && c != kBlank && c != underlineOn && c != wp::UnderlineOnCode) break;
    ++k;
  }
  // Nothing but blanks, tabs and underline-on markers follows: nothing
  // speaks against a sentence end.
  if (k == p.size()) return true;
  unsigned char c = p[k];
  if (c >= 'a' && c <= 'z') return false;
  if ((c >= '0' && c <= '9') || c == 0xE3 || c == 0xE8) {
    // A number or sign right after an abbreviation with a second full stop
    // (as in U.S. 5) goes on the same sentence.
    int m = len - 2 < 6 ? len - 2 : 6;
    if (m <= 0) return false;
    for (int pos = len - 2; pos >= len - 1 - m; --pos) {
      if (line[static_cast<std::size_t>(pos - 1)] == '.') return false;
    }
  }
  return true;
}

// The line's last blank, when it has one, gives way to the end code.
void AppendEndCode(const ConversionSettings& s, LineView& line, bool endsParagraph, Bytes next) {
  Bytes& text = line.Text;
  const bool lastBlank = !text.empty() && text.back() == kBlank;
  if (endsParagraph) {
    if (lastBlank) text = text.first(text.size() - 1);
    line.EndCode = wp::HardReturn;
    return;
  }
  if (lastBlank && !SentenceEnd(s, text, next)) text = text.first(text.size() - 1);
  line.EndCode = wp::SoftReturn;
}

}  // namespace

void ReadFirstLine(ReaderState& reader) {
  // Copied through tools that write LF alone, a file says so at its first
  // line end.
  reader.Input.SetLineEnds(platform::LineEnds::kFirstEndDecides);
  if (ReadPendingLine(reader, nullptr)) NoticeLongLine(1);
  reader.PendingText = PendingLineToChange(reader).bytes();
}

bool NextLine(ReaderState& reader, ReadLine& line) {
  if (reader.EndOfInput) return false;
  ConversionSettings& s = reader.Settings;
  line.IsCommand = reader.PendingIsCommand;
  line.IsHeading = reader.PendingIsHeading;
  line.Footnote = FootnoteCode::kNone;

  const bool hadText = !reader.PendingText.empty();
  bool cut = false;
  const bool inFootnote = s.CurrentContext == Footnote;
  LineView& view = line.View;
  if (MayHoldFootnoteDelimiter(reader.PendingText, s.CurrentContext)) {
    Str255& p = PendingLineToChange(reader);
    Str255 remainder;
    if (Stop stop = HandleFootnoteDelimiters(s, reader.FootnoteEndByte, p, remainder,
                                             reader.LineNumber, line.Footnote)) {
      reader.Halt = stop;
      return false;
    }
    view = LineView::Of(p.bytes(), p.capacity());
    // The line in reserve goes to the other store.
    reader.PendingStore ^= 1;
    if (!remainder.empty()) {
      cut = true;
      Str255& rest = reader.Stores[reader.PendingStore];
      rest = remainder;
      reader.PendingText = rest.bytes();
      reader.PendingReadable = rest.capacity();
    }
  } else {
    view = LineView::Of(reader.PendingText, reader.PendingReadable);
    reader.PendingStore ^= 1;
  }
  line.StartsWithFootnoteEnd =
      inFootnote && s.CurrentContext == MainText && reader.FootnoteEndByte != 0;
  line.EmptiedByFootnote = false;

  if (cut) {
    // A piece of a line cut at a footnote delimiter: no end code, and it
    // never ends a paragraph (that would put a paragraph's closing codes in
    // the middle of the line); the last piece settles the paragraph.
    line.EndsParagraph = false;
    reader.PendingIsHeading = false;
    reader.PendingIsCommand = false;
    return true;
  }
  // All of the line's text may have gone to the footnote step (the pieces
  // in front of a footnote's end, or the end character itself): what is
  // left ends the line, but it is not a blank line.
  line.EmptiedByFootnote = hadText && view.empty();
  if (reader.Input.AtEnd()) {
    line.EndsParagraph = true;
    reader.EndOfInput = true;
  } else {
    ReadNextPending(reader, view);
    Bytes p = reader.PendingText;
    line.EndsParagraph = view.empty() && !line.EmptiedByFootnote;
    if (p.empty() || p[0] == kBlank) {
      line.EndsParagraph = true;
    } else if (IsHeadingLine(p)) {
      line.EndsParagraph = true;
      reader.PendingIsHeading = true;
      // A short heading as the file's last line is never handed out.
      if (reader.Input.AtEnd() && p.size() <= 10) reader.EndOfInput = true;
    } else if (IsCommandLine(p)) {
      line.EndsParagraph = true;
      reader.PendingIsCommand = true;
    }
  }
  AppendEndCode(s, view, line.EndsParagraph, reader.PendingText);
  return true;
}

}  // namespace talvo

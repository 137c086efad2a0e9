#include "convert/reader.h"

#include <algorithm>
#include <cstring>

#include "convert/footnotes.h"
#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"
#include "textutil/utf8.h"
#include "wpout/wp_codes.h"

namespace talvo {

namespace {

constexpr int kBlanksPerTab = 5;
// ".HEAD", the level and the column in front of a heading's text.
constexpr std::size_t kHeadingPrefix = 9;

// The user is told of every line that was cut; lineInFile counts the
// file's lines from 1.
void NoticeLongLine(std::int32_t lineInFile) {
  ConWrite("Line ");
  ConWrite(DecimalText(lineInFile));
  ConWriteLine(
      " of the structured file is longer than 255 characters; the rest of it was left out.");
}

// The line handed out last moves to its store when it is a view of the read
// buffer, which the file is about to be read into again.
void KeepHanded(ReaderState& reader, LineView* handed) {
  if (handed == nullptr || !reader.PendingInFile) return;
  Str255& kept = reader.Stores[reader.PendingStore ^ 1];
  kept.Assign(handed->Text);
  handed->Text = kept.bytes();
  handed->Readable = kept.capacity();
}

// The start of the file's next line into reserve: 255 characters at most,
// the rest left in the file (RestInFile says so). The line stays in the
// read buffer where it lies there whole.
void ReadLineStart(ReaderState& reader, LineView* handed) {
  reader.RestInFile = false;
  if (reader.Input.ViewLine(Str255::capacity(), reader.PendingText, reader.PendingReadable)) {
    reader.PendingInFile = true;
    return;
  }
  KeepHanded(reader, handed);
  reader.PendingInFile = false;
  Str255& p = reader.Stores[reader.PendingStore];
  p.SetLength(reader.Input.ReadChars(p.data(), p.capacity()));
  if (reader.Input.AtLineEnd()) {
    reader.Input.SkipLine();
  } else {
    reader.RestInFile = true;
  }
  reader.PendingText = p.bytes();
  reader.PendingReadable = p.capacity();
}

// The length of text without the first bytes of a UTF-8 character that
// it ends in: alone, each would be a character of code page 437.
std::size_t WithoutCutCharacter(Bytes text) {
  std::size_t start = text.size();
  while (start > 0 && text.size() - start < 3 && text[start - 1] >= 0x80 &&
         text[start - 1] < 0xC0) {
    --start;
  }
  if (start == 0) return text.size();
  const unsigned char lead = text[start - 1];
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  const bool cut =
      lead >= kFirstUtf8Lead && lead <= kLastUtf8Lead && text.size() - start + 1 < length;
  return cut ? start - 1 : text.size();
}

// The line's characters past the first 255 are left out; the user is told
// where the WordPerfect line limit applies.
void CutLine(ReaderState& reader, bool notice) {
  if (!reader.RestInFile) return;
  if (reader.Settings.CodePage == kCodePageUtf8) {
    reader.PendingText = reader.PendingText.first(WithoutCutCharacter(reader.PendingText));
  }
  reader.Input.SkipLine();
  reader.RestInFile = false;
  if (notice) NoticeLongLine(reader.LineNumber + 1);
}

// Looks at the bytes of the line in reserve for signs of UTF-8, until one
// that UTF-8 refuses settles that the file is not.
void WatchForUtf8(ReaderState& reader) {
  if (!reader.WatchesForUtf8 || reader.Utf8 == Utf8Evidence::kNotUtf8) return;
  const Bytes text = reader.PendingText;
  // Most lines are ASCII: eight bytes at a time find that out.
  std::size_t first = 0;
  for (std::uint64_t word = 0; first + sizeof word <= text.size(); first += sizeof word) {
    std::memcpy(&word, text.data() + first, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  for (std::size_t i = first; i < text.size(); ++i) {
    if (text[i] < 0x80) continue;
    char32_t c = 0;
    const std::size_t length = Utf8Sequence(text, i, c);
    if (length == 0) {
      reader.Utf8 = Utf8Evidence::kNotUtf8;
      return;
    }
    reader.Utf8 = Utf8Evidence::kLooksUtf8;
    i += length - 1;
  }
}

bool LineGoesOn(const ReaderState& reader) {
  return reader.RestBlanks > 0 || !reader.RestChars.empty() || reader.RestInFile;
}

// A byte that a break may stand next to without changing what the
// translation makes of it: no blank, hyphen, at sign or asterisk (whose
// meaning depends on their neighbours), and no byte that may continue a
// character of several bytes.
bool BreaksBeside(unsigned char c) {
  return c != kBlank && c != '-' && c != '@' && c != '*' && c < 0x80;
}

// Where the piece of a long line ends, the rest going to the next piece,
// never in its first keep characters nor in its leading blanks: behind its
// last blank that follows a character other than a blank, so that
// the break is where the outline's words part (soft: the blank becomes the
// soft return of a line that goes on); where it has none, inside a word,
// between two bytes that no translation rule reads together, or at least
// not in front of a byte that continues a character.
std::size_t BreakAt(Bytes piece, std::size_t keep, bool& soft) {
  soft = false;
  std::size_t first = keep;
  while (first < piece.size() && piece[first] == kBlank) ++first;
  for (std::size_t k = piece.size(); k > first + 1; --k) {
    if (piece[k - 1] == kBlank && piece[k - 2] != kBlank) {
      soft = true;
      return k;
    }
  }
  for (std::size_t k = piece.size() - 1; k > first; --k) {
    if (BreaksBeside(piece[k - 1]) && BreaksBeside(piece[k])) return k;
  }
  for (std::size_t k = piece.size() - 1; k > first; --k) {
    if (piece[k] < 0x80 || piece[k] > 0xBF) return k;
  }
  return piece.size();
}

// The next piece of a long line into reserve, from what is left of it: the
// blanks its leading tabs stand for, the characters kept back from the last
// piece, then the file's; PendingEnd says how it ends. The last piece loses
// the line's trailing tabs.
void ReadNextPiece(ReaderState& reader) {
  Str255& p = reader.Stores[reader.PendingStore];
  const std::size_t room = p.capacity();
  const std::size_t blanks = std::min(reader.RestBlanks, room);
  p.SetLength(blanks);
  std::memset(p.data(), kBlank, blanks);
  reader.RestBlanks -= blanks;
  const std::size_t kept = std::min(reader.RestChars.size(), room - p.size());
  p.Append(reader.RestChars.bytes().first(kept));
  reader.RestChars.Delete(1, kept);
  if (p.size() < room && reader.RestInFile) {
    p.SetLength(p.size() + reader.Input.ReadChars(p.data() + p.size(), room - p.size()));
    if (reader.Input.AtLineEnd()) {
      reader.Input.SkipLine();
      reader.RestInFile = false;
    }
  }
  reader.PendingInFile = false;
  reader.PendingReadable = room;
  if (LineGoesOn(reader)) {
    bool soft = false;
    // A heading's first piece keeps its prefix, up to where its text begins.
    const std::size_t keep = reader.PendingJoins && reader.PendingIsHeading ? kHeadingPrefix : 0;
    const std::size_t k = BreakAt(p.bytes(), keep, soft);
    reader.RestChars.Insert(1, p.bytes().subspan(k));
    p.SetLength(k);
    reader.PendingEnd = soft && !reader.PendingJoins ? PieceEnd::kSoftBreak : PieceEnd::kJoined;
  } else {
    StripTrailingChar(p, kTab);
    reader.PendingEnd = PieceEnd::kLineEnd;
  }
  reader.PendingText = p.bytes();
  WatchForUtf8(reader);
}

// A line of the file longer than 255 characters (after its leading tabs
// became blanks) goes on in pieces: the blanks that the tabs stand for and
// then its characters from text on. Every piece but the last continues the
// paragraph (joins: straight on into the next piece).
void StartPieces(ReaderState& reader, std::size_t blanks, Bytes text, bool joins) {
  reader.RestBlanks = blanks;
  reader.RestChars.Assign(text);
  reader.PendingJoins = joins;
  ReadNextPiece(reader);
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

// A line of blanks alone is a blank line: empty.
void ClearIfBlank(Bytes& text) {
  std::size_t leading = 0;
  while (leading < text.size() && text[leading] == kBlank) ++leading;
  if (leading == text.size()) text = text.first(0);
}

// Reads and prepares the next line in reserve: trailing tabs dropped,
// leading tabs as five blanks each, a blank line emptied; a longer line
// than 255 characters as its first piece, or, for a heading or command
// line where the line limit applies, cut.
void ReadNextPending(ReaderState& reader, LineView& handed) {
  reader.PendingIsHeading = false;
  reader.PendingIsCommand = false;
  reader.PendingEnd = PieceEnd::kLineEnd;
  ReadLineStart(reader, &handed);
  ++reader.LineNumber;
  reader.PendingLineInFile = reader.LineNumber + 1;
  Bytes& text = reader.PendingText;
  if (!reader.RestInFile && (text.empty() || (text[0] != kTab && text.back() != kTab))) {
    // Most lines: no tab at either end and the whole line read.
    WatchForUtf8(reader);
    ClearIfBlank(text);
    return;
  }
  // The leading tabs: all of them, and those that text still begins with.
  std::size_t tabs = 0;
  while (tabs < text.size() && text[tabs] == kTab) ++tabs;
  std::size_t tabsInText = tabs;
  // A line that begins with more than 255 tabs has them counted on in the
  // file; the store then holds what follows them.
  while (tabsInText == text.size() && reader.RestInFile) {
    Str255& p = reader.Stores[reader.PendingStore];
    p.SetLength(reader.Input.ReadChars(p.data(), p.capacity()));
    if (reader.Input.AtLineEnd()) {
      reader.Input.SkipLine();
      reader.RestInFile = false;
    }
    std::size_t more = 0;
    while (more < p.size() && p.At(more + 1) == kTab) ++more;
    p.Delete(1, more);
    tabs += more;
    tabsInText = 0;
    text = p.bytes();
    reader.PendingInFile = false;
    reader.PendingReadable = p.capacity();
  }
  if (!reader.RestInFile) {
    std::size_t length = text.size();
    while (length > tabsInText && text[length - 1] == kTab) --length;
    text = text.first(length);
  }
  const std::size_t blanks = kBlanksPerTab * tabs;
  const Bytes after = text.subspan(tabsInText);
  if (reader.RestInFile || blanks + after.size() > Str255::capacity()) {
    if (tabs == 0 && (IsHeadingLine(text) || IsCommandLine(text))) {
      // A heading's text stays whole where nothing limits a line; a command
      // reads no more than its first characters.
      if (IsHeadingLine(text) && !reader.CutsLongHeadings) {
        reader.PendingIsHeading = true;
        StartPieces(reader, 0, text, true);
        reader.PendingIsHeading = false;
        return;
      }
      CutLine(reader, reader.CutsLongHeadings);
      WatchForUtf8(reader);
      return;
    }
    StartPieces(reader, blanks, after, false);
    return;
  }
  if (tabs > 0) {
    Str255& p = PendingLineToChange(reader);
    p.Delete(1, tabsInText);
    p.Insert(1, RepeatChar(static_cast<int>(blanks), kBlank));
    text = p.bytes();
  }
  WatchForUtf8(reader);
  ClearIfBlank(text);
}

// Whether the footnote step may find a delimiter in the line: the start
// tag's first character, or in a footnote its end character.
bool MayHoldFootnoteDelimiter(Bytes text, Context context) {
  if (std::memchr(text.data(), FootnoteStartTag[0], text.size()) != nullptr) return true;
  return context == Context::Footnote &&
         std::memchr(text.data(), FootnoteEndChar, text.size()) != nullptr;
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
[[gnu::always_inline]] inline void AppendEndCode(const ConversionSettings& s, LineView& line,
                                                 bool endsParagraph, Bytes next) {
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
  ReadLineStart(reader, nullptr);
  if (reader.RestInFile && !reader.CutsLongHeadings) {
    // PendingIsHeading is true: the header line is a heading line.
    StartPieces(reader, 0, reader.PendingText, true);
  } else {
    CutLine(reader, true);
    WatchForUtf8(reader);
  }
  reader.PendingText = PendingLineToChange(reader).bytes();
}

bool NextLine(ReaderState& reader, ReadLine& line) {
  if (reader.EndOfInput) return false;
  ConversionSettings& s = reader.Settings;
  line.IsCommand = reader.PendingIsCommand;
  line.IsHeading = reader.PendingIsHeading;
  line.LineInFile = reader.PendingLineInFile;
  line.Footnote = FootnoteCode::kNone;

  const bool hadText = !reader.PendingText.empty();
  bool cut = false;
  const bool inFootnote = reader.CurrentContext == Context::Footnote;
  LineView& view = line.View;
  if (MayHoldFootnoteDelimiter(reader.PendingText, reader.CurrentContext)) {
    Str255& p = PendingLineToChange(reader);
    Str255 remainder;
    if (Stop stop = HandleFootnoteDelimiters(reader.CurrentContext, reader.FootnoteEndByte, p,
                                             remainder, reader.LineNumber, line.Footnote)) {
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
      inFootnote && reader.CurrentContext == Context::MainText && reader.FootnoteEndByte != 0;
  line.EmptiedByFootnote = false;

  line.GoesOn = false;
  if (cut) {
    // A piece of a line cut at a footnote delimiter: no end code, and it
    // never ends a paragraph (that would put a paragraph's closing codes in
    // the middle of the line); the last piece settles the paragraph.
    line.EndsParagraph = false;
    reader.PendingIsHeading = false;
    reader.PendingIsCommand = false;
    return true;
  }
  if (reader.PendingEnd != PieceEnd::kLineEnd) {
    // A piece of a long line goes on in the next, as at a soft return or
    // straight on; the line's last piece settles the paragraph.
    const bool soft = reader.PendingEnd == PieceEnd::kSoftBreak;
    line.EmptiedByFootnote = hadText && view.empty();
    line.EndsParagraph = false;
    line.GoesOn = !soft;
    reader.PendingIsHeading = false;
    reader.PendingIsCommand = false;
    ReadNextPiece(reader);
    if (soft) AppendEndCode(s, view, false, reader.PendingText);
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

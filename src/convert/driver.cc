#include "convert/driver.h"

#include "convert/commands.h"
#include "convert/format_output.h"
#include "convert/reader.h"
#include "convert/translation.h"
#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"
#include "wpout/document.h"
#include "wpout/emitters.h"
#include "wpout/wp_codes.h"

namespace talvo {

namespace {

constexpr std::size_t kHeadingPrefixLength = 9;  // ".HEAD", level, the column before the text
constexpr std::size_t kTitlePrefixLength = 10;

// One conversion's run through its lines: the functions of the driver on
// the record they change and the settings they read.
class Run {
 public:
  Run(DriverState& driver, ConversionSettings& settings) : d(driver), s(settings) {}

  Stop Convert();

 private:
  DriverState& d;
  ConversionSettings& s;

  std::uint8_t Ctx() { return s.CurrentContext; }

  // The next line into CurrentLine and its flags; false when no line is left
  // or the reader stops.
  bool NextOrEnd() {
    return NextLine(d.Reader, d.CurrentLine, d.EndsParagraph, d.IsHeading, d.IsCommand);
  }

  void SpacingTo(std::int16_t spacing) {
    if (d.CurrentSpacing[Ctx()] == spacing) return;
    EmitSpacing(d.Doc, spacing);
    d.CurrentSpacing[Ctx()] = spacing;
  }

  // Every five leading blanks become a tab; one to four left over are lost.
  // In 4.2 the tabs are characters of the line, in 5.0 codes in front of it.
  void LeadingBlankTabs() {
    LineView& line = d.CurrentLine;
    std::size_t blanks = 0;
    while (blanks < line.Text.size() && line.Text[blanks] == kBlank) ++blanks;
    if (blanks == 0) return;
    const std::size_t tabs = blanks / 5;
    line.DropFront(blanks);
    if (tabs == 0) return;
    if (TabsAreText(d.Doc)) {
      // Five blanks make one tab, so the line stays within 255 characters.
      line.LeadingTabs = tabs;
    } else {
      EmitTabs(d.Doc, static_cast<std::int16_t>(tabs));
    }
  }

  void WriteLine() {
    AppendTranslatedLine(d.Translation, s, d.Doc.Buffer, d.CurrentLine,
                         d.Reader.StartsWithFootnoteEnd);
  }

  OutputBuffer& Out() { return d.Doc.Buffer; }

  const wp::RoleCodes& Codes() { return d.Doc.Codes(); }

  // A blank line, a heading line cut to its end code, or a line whose text
  // went to a footnote, is written as that code alone. A one-character piece
  // cut at a footnote delimiter is text.
  bool IsEndCodeAlone(const LineView& line) {
    if (line.LeadingTabs != 0) return false;
    if (line.Text.empty()) return line.EndCode != 0;
    return line.Text.size() == 1 && line.EndCode == 0 &&
           (line.Text[0] == wp::HardReturn || line.Text[0] == wp::SoftReturn);
  }

  // The line's bytes as they are, when they need no translation.
  void AppendUntranslated(const LineView& line) {
    Out().AppendText(line.Text);
    if (line.EndCode != 0) Out().AppendText(Bytes(&line.EndCode, 1));
  }

  // A title or footnote line before the first heading, as body text.
  void WritePlainLine() {
    if (d.AtParagraphStart) {
      d.AtParagraphStart = false;
      LeadingBlankTabs();
    }
    WriteLine();
    if (d.EndsParagraph) d.AtParagraphStart = true;
  }

  // False when the input ends.
  bool WriteCentredTitle() {
    if (s.HeadingSpacing == 2) {
      EmitSpacing(d.Doc, 2);
      d.CurrentSpacing[Ctx()] = 2;
    }
    while (!d.IsHeading && d.CurrentLine.size() >= 2) {
      if (Ctx() == MainText) {
        EmitCentre(d.Doc);
        LineText line = d.CurrentLine.ToText();
        StripLeadingChar(line, kBlank);
        StripTrailingChar(line, kBlank);
        TranslateLine(d.Translation, s, line, d.Reader.StartsWithFootnoteEnd);
        if (!line.empty() && line.Last() == wp::SoftReturn) line.Last() = wp::HardReturn;
        Out().AppendText(line);
        unsigned char end = wp::EndOfCentredLine;
        Out().AppendText(Bytes(&end, 1));
      } else {
        WritePlainLine();
      }
      if (!NextOrEnd()) return false;
    }
    return true;
  }

  // The title and whatever comes before the first heading; false when the
  // input ends.
  bool WriteTitleSection() {
    d.IsHeading = false;
    d.CurrentLine.DropFront(kTitlePrefixLength);
    // A title line this short comes to the blank lines itself; when empty, it
    // lost its end code with its prefix. Any later empty line is an empty
    // piece cut at a footnote delimiter and writes nothing.
    bool titleLineHere = d.CurrentLine.size() < 2;
    if (s.CenterTitle && !WriteCentredTitle()) return false;
    // A one-character piece is text: it goes on to begin the text below.
    while (d.CurrentLine.empty() || IsEndCodeAlone(d.CurrentLine)) {
      if (!d.CurrentLine.empty()) {
        AppendUntranslated(d.CurrentLine);
      } else if (titleLineHere) {
        unsigned char hard = wp::HardReturn;
        Out().AppendText(Bytes(&hard, 1));
      }
      titleLineHere = false;
      if (!NextOrEnd()) return false;
    }
    if (!d.IsHeading) SpacingTo(s.TextSpacing[Ctx()]);
    while (!d.IsHeading) {
      WritePlainLine();
      if (!NextOrEnd()) return false;
    }
    return true;
  }

  // Columns 7 and 8 of the heading line. The line's own end code is not part
  // of the field: a heading of seven characters has its level in column 7.
  // False, with the message written, when it holds no number.
  bool ReadHeadingLevel(std::int16_t& headingLevel) {
    const LineView& line = d.CurrentLine;
    CountedString<3> field;
    for (std::size_t pos = 7; pos <= 8 && pos <= line.size(); ++pos) {
      unsigned char c = line.At(pos);
      bool endCode = pos == line.size() && (c == wp::HardReturn || c == wp::SoftReturn);
      if (!endCode) field.Append(c);
    }
    StripTrailingChar(field, kBlank);
    std::int32_t level = 0;
    if (!ParseInteger(field, level)) {
      ConBellLine("error reading level number");
      return false;
    }
    headingLevel = static_cast<std::int16_t>(level);
    return true;
  }

  Stop StartHeading() {
    d.Doc.HeadingParagraphOpen = true;
    d.AtParagraphStart = false;
    SpacingTo(s.HeadingSpacing);
    if (s.ProtectHeadings[Ctx()]) Out().AppendText(Codes().BlockProtectOn);

    if (!ReadHeadingLevel(d.HeadingLevel)) return Stop::Fatal();
    if (!s.KeepLevelNumbers) --d.HeadingLevel;
    if (d.HeadingLevel > MaxOutlineLevel(s.Format)) {
      ConBellLine("too many outline levels");
      return Stop::Fatal();
    }
    // Below level 0 writes no tabs; the byte is the level taken to 8 bits.
    auto levelByte = static_cast<unsigned char>(
        (s.NumberStyle == 1 ? d.HeadingLevel + 128 : d.HeadingLevel) & 0xFF);

    if (s.HeadingsIndented) EmitTabs(d.Doc, d.HeadingLevel);
    EmitParagraphNumber(d.Doc, levelByte);
    d.CurrentLine.DropFront(kHeadingPrefixLength);
    LeadingBlankTabs();
    return Stop::None();
  }

  void StartParagraph() {
    d.AtParagraphStart = false;
    SpacingTo(s.TextSpacing[Ctx()]);
    if (s.TextIndented[Ctx()]) {
      EmitTabs(d.Doc, d.HeadingLevel);
      Out().AppendText(Codes().Indent);
    }
    std::uint8_t style = d.Commands.ParagraphIndentStyle[Ctx()];
    if (style == 1 || style == 2) {
      for (std::int16_t k = 0; k < d.Commands.ParagraphIndentCount; ++k) {
        if (style == 1) {
          Out().AppendText(Codes().Indent);
        } else {
          Out().AppendText(Codes().LeftRightIndent);
        }
      }
      d.IndentOpen = true;
    }
    LeadingBlankTabs();
  }

  void EndParagraph() {
    d.AtParagraphStart = true;
    if (d.Doc.HeadingParagraphOpen && Ctx() == MainText) {
      Out().AppendText(Codes().EndOfIndent);
      if (s.ProtectHeadings[Ctx()]) Out().AppendText(Codes().BlockProtectOff);
      d.Doc.HeadingParagraphOpen = false;
      return;
    }
    if (s.TextIndented[Ctx()] || d.IndentOpen) {
      Out().AppendText(Codes().EndOfIndent);
      d.IndentOpen = false;
    }
  }

  Stop ConvertLine() {
    if (d.IsHeading) {
      if (Stop stop = StartHeading()) return stop;
    }
    if (d.IsCommand) {
      RunAtCommand(d.Commands, d.Doc, Ctx(), d.CurrentLine);
      return Stop::None();
    }
    // A one-character piece begins a paragraph like any text; left out, the
    // paragraph's start codes would go to the piece after it, into a footnote.
    const bool endCodeAlone = IsEndCodeAlone(d.CurrentLine);
    if (!endCodeAlone && d.AtParagraphStart) StartParagraph();
    if (endCodeAlone) {
      AppendUntranslated(d.CurrentLine);
      // A blank line neither starts nor ends a paragraph; the end code left of
      // a line whose text went to a footnote ends the paragraph that is open.
      if (!d.Reader.EmptiedByFootnote || d.AtParagraphStart) return Stop::None();
    } else {
      WriteLine();
    }
    if (d.EndsParagraph) EndParagraph();
    return Stop::None();
  }
};

}  // namespace

Stop ConvertStructuredFile(DriverState& driver, ConversionSettings& settings) {
  return Run(driver, settings).Convert();
}

Stop Run::Convert() {
  ConWriteLine("Beginning to read Structured File");

  ReadFirstLine(d.Reader);
  const Bytes header = d.Reader.PendingText;
  if (header.size() < HeadTag.size() ||
      !BytesEqual(header.data(), AsBytes(HeadTag).data(), static_cast<int>(HeadTag.size()))) {
    ConWriteLine("Input is not a structured file.");
    return Stop::Fatal();
  }
  d.Doc.Format = s.Format;
  if (MadeByListener(s.Format)) {
    StartListenerOutput(d.Doc, s);
  } else {
    WriteFilePrefix(d.Doc);
  }

  // A line not handed out is the end of the input, or a stop of the reader.
  if (!NextOrEnd()) return d.Reader.Halt;
  if (d.CurrentLine.size() >= 7 && d.CurrentLine.At(7) == '0') {
    if (!s.TitleDenied) s.TitleFirst = true;
    if (!s.TitleFirst) s.KeepLevelNumbers = true;
  }
  bool more = !s.TitleFirst || WriteTitleSection();
  while (more) {
    if (Stop stop = ConvertLine()) return stop;
    more = NextOrEnd();
  }
  return d.Reader.Halt;
}

}  // namespace talvo

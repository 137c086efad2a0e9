#include "convert/driver.h"

#include "convert/commands.h"
#include "convert/footnotes.h"
#include "convert/format_output.h"
#include "convert/reader.h"
#include "convert/translation.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"
#include "wpout/document.h"
#include "wpout/emitters.h"
#include "wpout/footnote_codes.h"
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
  Stop halt_;

  Context Ctx() { return d.Reader.CurrentContext; }

  // The next line and its flags, with the footnote code due in front of it
  // written, and the buffer let out at a paragraph's end; false when no line
  // is left or the run stops (Halt says which).
  bool NextOrEnd() {
    // Only an open footnote can grow too long.
    if (Ctx() == Context::Footnote && !FootnoteLengthFits(d.Doc, Ctx())) {
      halt_ = CheckFootnoteLength(d.Doc, Ctx(), d.Reader.LineNumber);
      return false;
    }
    if (!NextLine(d.Reader, d.Line)) {
      halt_ = d.Reader.Halt;
      return false;
    }
    d.Translation.Notices.LineInFile = d.Line.LineInFile;
    if (d.Line.Footnote == FootnoteCode::kStart) OpenFootnote(d.Doc);
    if (d.Line.Footnote == FootnoteCode::kEnd) CloseFootnote(d.Doc);
    // A footnote whose codes carry its length stays in the buffer until it
    // ends.
    if (d.Line.EndsParagraph && (Ctx() == Context::MainText || Codes().FootnoteEndsAtByte)) {
      Out().FlushIfFull();
    }
    return true;
  }

  void SpacingTo(std::int16_t spacing) {
    if (d.CurrentSpacing[Ctx()] == spacing) return;
    EmitSpacing(d.Doc, spacing);
    d.CurrentSpacing[Ctx()] = spacing;
  }

  // Every five leading blanks become a tab; one to four left over are lost.
  // In 4.2 the tabs are characters of the line, in 5.0 codes in front of it.
  void LeadingBlankTabs() {
    LineView& line = d.Line.View;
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
    AppendTranslatedLine(d.Translation, s, Ctx(), d.Doc.Buffer, d.Line.View,
                         d.Line.StartsWithFootnoteEnd);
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
      StartLineCodes(d.Doc);
      LeadingBlankTabs();
    }
    WriteLine();
    if (d.Line.EndsParagraph) d.AtParagraphStart = true;
  }

  // False when the input ends.
  bool WriteCentredTitle() {
    if (s.HeadingSpacing == 2) {
      EmitSpacing(d.Doc, 2);
      d.CurrentSpacing[Ctx()] = 2;
    }
    // A title line kept whole goes on in pieces: one centred line.
    bool goesOn = false;
    while (!d.Line.IsHeading && (d.Line.View.size() >= 2 || goesOn)) {
      if (Ctx() == Context::MainText) {
        LineText line = d.Line.View.ToText();
        if (!goesOn) {
          StartLineCodes(d.Doc);
          EmitCentre(d.Doc);
          StripLeadingChar(line, kBlank);
        }
        goesOn = d.Line.GoesOn;
        if (!goesOn) StripTrailingChar(line, kBlank);
        TranslateLine(d.Translation, s, Ctx(), line, d.Line.StartsWithFootnoteEnd, Out());
        if (!line.empty() && line.Last() == wp::SoftReturn) line.Last() = wp::HardReturn;
        Out().AppendText(line);
        unsigned char end = wp::EndOfCentredLine;
        if (!goesOn) Out().AppendText(Bytes(&end, 1));
      } else {
        goesOn = false;
        WritePlainLine();
      }
      if (!NextOrEnd()) return false;
    }
    return true;
  }

  // The title and whatever comes before the first heading; false when the
  // input ends.
  bool WriteTitleSection() {
    d.Line.IsHeading = false;
    d.Line.View.DropFront(kTitlePrefixLength);
    // A title line this short comes to the blank lines itself; when empty, it
    // lost its end code with its prefix. Any later empty line is an empty
    // piece cut at a footnote delimiter and writes nothing.
    bool titleLineHere = d.Line.View.size() < 2;
    if (s.CenterTitle && !WriteCentredTitle()) return false;
    // A one-character piece is text: it goes on to begin the text below.
    while (d.Line.View.empty() || IsEndCodeAlone(d.Line.View)) {
      if (!d.Line.View.empty()) {
        AppendUntranslated(d.Line.View);
      } else if (titleLineHere) {
        unsigned char hard = wp::HardReturn;
        Out().AppendText(Bytes(&hard, 1));
      }
      titleLineHere = false;
      if (!NextOrEnd()) return false;
    }
    if (!d.Line.IsHeading) SpacingTo(s.TextSpacing[Ctx()]);
    while (!d.Line.IsHeading) {
      WritePlainLine();
      if (!NextOrEnd()) return false;
    }
    return true;
  }

  // Columns 7 and 8 of the heading line. The line's own end code is not part
  // of the field: a heading of seven characters has its level in column 7.
  // False, with the message written, when it holds no number.
  bool ReadHeadingLevel(std::int16_t& headingLevel) {
    const LineView& line = d.Line.View;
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
    StartLineCodes(d.Doc);
    d.Doc.HeadingParagraphOpen = true;
    d.AtParagraphStart = false;
    SpacingTo(s.HeadingSpacing);
    if (s.ProtectHeadings[Ctx()]) Out().AppendText(Codes().BlockProtectOn);

    if (!ReadHeadingLevel(d.HeadingLevel)) return Stop::Fatal();
    if (!d.KeepLevelNumbers) --d.HeadingLevel;
    if (d.HeadingLevel > MaxOutlineLevel(s.Format)) {
      ConBellLine("too many outline levels");
      return Stop::Fatal();
    }
    // Below level 0 writes no tabs; the byte is the level taken to 8 bits.
    auto levelByte = static_cast<unsigned char>(
        (s.NumberStyle == 1 ? d.HeadingLevel + 128 : d.HeadingLevel) & 0xFF);

    if (s.HeadingsIndented) EmitTabs(d.Doc, d.HeadingLevel);
    EmitParagraphNumber(d.Doc, levelByte);
    d.Line.View.DropFront(kHeadingPrefixLength);
    LeadingBlankTabs();
    return Stop::None();
  }

  void StartParagraph() {
    StartLineCodes(d.Doc);
    d.AtParagraphStart = false;
    SpacingTo(s.TextSpacing[Ctx()]);
    if (s.TextIndented[Ctx()]) {
      EmitTabs(d.Doc, d.HeadingLevel);
      EmitIndent(d.Doc, false);
    }
    const ParagraphIndent style = d.Commands.ParagraphIndentStyle[Ctx()];
    if (style != ParagraphIndent::kNone) {
      for (std::int16_t k = 0; k < d.Commands.ParagraphIndentCount; ++k) {
        EmitIndent(d.Doc, style == ParagraphIndent::kLeftAndRight);
      }
      d.IndentOpen = true;
    }
    LeadingBlankTabs();
  }

  void EndParagraph() {
    d.AtParagraphStart = true;
    if (d.Doc.HeadingParagraphOpen && Ctx() == Context::MainText) {
      EmitEndOfIndent(d.Doc);
      if (s.ProtectHeadings[Ctx()]) Out().AppendText(Codes().BlockProtectOff);
      d.Doc.HeadingParagraphOpen = false;
      return;
    }
    if (s.TextIndented[Ctx()] || d.IndentOpen) {
      EmitEndOfIndent(d.Doc);
      d.IndentOpen = false;
    }
  }

  Stop ConvertLine() {
    if (d.Line.IsHeading) {
      if (Stop stop = StartHeading()) return stop;
    }
    if (d.Line.IsCommand) {
      RunAtCommand(d.Commands, d.Doc, Ctx(), d.Line.View);
      return Stop::None();
    }
    // A one-character piece begins a paragraph like any text; left out, the
    // paragraph's start codes would go to the piece after it, into a footnote.
    const bool endCodeAlone = IsEndCodeAlone(d.Line.View);
    if (!endCodeAlone && d.AtParagraphStart) StartParagraph();
    if (endCodeAlone) {
      AppendUntranslated(d.Line.View);
      // A blank line neither starts nor ends a paragraph; the end code left of
      // a line whose text went to a footnote ends the paragraph that is open.
      if (!d.Line.EmptiedByFootnote || d.AtParagraphStart) return Stop::None();
    } else {
      WriteLine();
    }
    if (d.Line.EndsParagraph) EndParagraph();
    return Stop::None();
  }
};

}  // namespace

Stop ConvertStructuredFile(DriverState& driver, ConversionSettings& settings) {
  return Run(driver, settings).Convert();
}

Stop Run::Convert() {
  ConWriteLine("Beginning to read Structured File");

  // Only the formats that listeners make have no line limit.
  d.Reader.CutsLongHeadings = !MadeByListener(s.Format);
  d.Reader.WatchesForUtf8 = !s.CodePageAnswered;
  ReadFirstLine(d.Reader);
  const Bytes header = d.Reader.PendingText;
  if (header.size() < HeadTag.size() ||
      !BytesEqual(header.data(), AsBytes(HeadTag).data(), static_cast<int>(HeadTag.size()))) {
    ConWriteLine("Input is not a structured file.");
    return Stop::Fatal();
  }
  d.Doc.Format = s.Format;
  d.Reader.FootnoteEndByte = Codes().FootnoteEndsAtByte ? Codes().FootnoteEndByte : 0;
  if (MadeByListener(s.Format)) {
    StartListenerOutput(d.Doc, s);
  } else {
    WriteFilePrefix(d.Doc);
  }

  // A line not handed out is the end of the input, or a stop.
  bool more = NextOrEnd();
  const bool levelZero = more && d.Line.View.size() >= 7 && d.Line.View.At(7) == '0';
  d.TitleFirst = s.TitleFirst || (levelZero && !s.TitleDenied);
  d.KeepLevelNumbers = levelZero && !d.TitleFirst;
  more = more && (!d.TitleFirst || WriteTitleSection());
  while (more) {
    if (Stop stop = ConvertLine()) return stop;
    more = NextOrEnd();
  }
  if (!halt_ && d.Reader.Utf8 == Utf8Evidence::kLooksUtf8) {
    ConWriteLine("The structured file looks like UTF-8 text; give /XC=U8 to read it so.");
  }
  return halt_;
}

Stop BeginConversion(DriverState& driver, const RunState& run) {
  int err =
      run.InputIsStandard ? driver.Input.OpenStandardInput() : driver.Input.Open(run.InputHostName);
  if (err != 0) platform::Get().RunTimeError(err);
  Stop stop = CreateOutputDocument(driver.Doc, run);
  if (stop) driver.Input.Close();
  return stop;
}

void EndConversion(DriverState& driver, const ConversionSettings& settings) {
  FinishDocument(driver.Doc, settings, driver.Reader.CurrentContext);
  int err = driver.Input.Close();
  if (err != 0) platform::Get().RunTimeError(err);
  CommitDocument(driver.Doc);
}

void AbandonConversion(DriverState& driver) {
  driver.Input.Close();
  AbandonDocument(driver.Doc);
}

}  // namespace talvo

// Test help for whole-document conversions in-process: a structured file in
// the fake, every setting answered, ConvertStructuredFile run to its end;
// and the hand-written bytes of a first-level heading and of a footnote in
// both versions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "convert/driver.h"
#include "in_process.h"
#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "shell/run_flow.h"

namespace talvo::testing {

inline constexpr const char* kInputName = "C:\\WORK\\IN.PCO";
inline constexpr const char* kOutputName = "C:\\WORK\\OUT.WP";
inline constexpr std::size_t kPrefixBytes = 66;

struct Conversion {
  int exitCode = -1;
  std::string document;  // the whole output file
  std::string body;      // the document without the 5.0 prefix
  std::string screen;
  // What the console showed between the start line and "DONE" (or the end).
  std::string messages;
  // The settings as the conversion left them.
  ConversionSettings settings;
};

// Converts the lines (each ended with CR LF) as WordPerfect 4.2 (version 1)
// or 5.0 (2), single-spaced, headings not indented (number style F), no
// title unless the file begins with level 0; adjust changes any setting.
inline Conversion RunConversion(FakePlatform& fake, const std::vector<std::string>& lines,
                                int version,
                                const std::function<void(ConversionSettings&)>& adjust = {}) {
  StartFresh(fake);
  fake.ClearScreenLog();
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  fake.AddFile(kInputName, file);
  RunState run;
  run.Mode = RunMode::Convert;
  run.InputFileName.Assign(std::string_view(kInputName));
  run.InputHostName.Assign(std::string_view(kInputName));
  run.OutputFileName.Assign(std::string_view(kOutputName));
  run.OutputHostName.Assign(std::string_view(kOutputName));

  Conversion c;
  ConversionSettings& s = c.settings;
  s.Format = version == 1   ? OutputFormat::Wp42
             : version == 2 ? OutputFormat::Wp50
                            : OutputFormat::Page;
  s.TextSpacing[Context::MainText] = 1;
  s.HeadingSpacing = 1;
  s.NumberStyle = 1;
  s.HeadingsIndentedAnswered = s.TextIndentedAnswered = s.TextSpacingAnswered = true;
  s.HeadingSpacingAnswered = s.TitleFirstAnswered = s.UnderlineOnAnswered = true;
  s.UnderlineOffAnswered = s.CenterTitleAnswered = s.ProtectHeadingsAnswered = true;
  s.NumberStyleAnswered = s.FormatAnswered = true;
  if (adjust) adjust(s);

  c.exitCode = RunUntilEnd([&] { ::talvo::RunConversionMode(run, s); });
  if (fake.HasFile(kOutputName)) c.document = fake.FileData(kOutputName);
  c.body = c.document;
  if (version == 2)
    c.body = c.document.size() >= kPrefixBytes ? c.document.substr(kPrefixBytes) : "";
  c.screen = fake.Screen();
  const std::string start = "Beginning to read Structured File\n";
  std::size_t from = c.screen.find(start);
  from = from == std::string::npos ? 0 : from + start.size();
  std::size_t to = c.screen.find("\aDONE", from);
  c.messages = c.screen.substr(from, to == std::string::npos ? std::string::npos : to - from);
  return c;
}

// A 16-bit value as 5.0 stores it, low byte first.
inline std::string Word50(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
// The 5.0 codes that carry positions, in WordPerfect units from the page's
// edge (the margin at 1,200, tab stops every 600): a tab to a stop; an
// indent from one position to the next stop, on the left or on both sides;
// the end of the indents that brought the margin to a stop; the centre code,
// at the middle between the margins (5,100).
inline std::string Tab50(int stop) {
  return Hex("C1 00") + Word50(stop) + Word50(stop) + Hex("00 00 C1");
}
inline std::string Indent50(int from, int stop, bool leftAndRight = false) {
  return Hex(leftAndRight ? "C2 01" : "C2 00") + Word50(stop - from) + Word50(stop) + Word50(stop) +
         Hex("00 00 C2");
}
inline std::string EndOfIndent50(int margin) {
  return Hex("C6 00 00") + Word50(margin) + Hex("C6");
}
inline const std::string kCentre50 = Hex("C1 E0 00 00 EC 13 00 00 C1");

// A first-level heading line ".HEAD 1  text" on its own paragraph:
// paragraph number (level byte 80), indent, the text, hard return, end of
// indent. In 5.0 the indent moves 600 units from the margin (1,200) to the
// first tab stop, 1,800 (08 07), which the end of indent names.
inline std::string Heading42(const std::string& text) {
  return Hex("EF 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 EF CC 00 00 CC") + text + "\n" +
         Hex("DE 00 00 DE");
}
inline std::string Heading50(const std::string& text) {
  return Hex("D8 01 18 00 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 18 00 01 "
             "D8") +
         Indent50(1200, 1800) + text + "\n" + EndOfIndent50(1800);
}
inline std::string Heading(int version, const std::string& text) {
  return version == 2 ? Heading50(text) : Heading42(text);
}

// A footnote holding text as written: 4.2 start code, text, E2; or the 5.0
// start and end codes around it, both carrying the length (16 bytes of the
// start code, the text, 4 bytes of the end code), the start code also the
// note's number.
inline std::string Footnote(int version, const std::string& text, int number = 1) {
  if (version != 2) return Hex("E2 00 00 00 01 01 01 01 FF 00 00 8D") + text + Hex("E2");
  const std::size_t n = 16 + text.size() + 4;
  const std::string length = Word50(static_cast<int>(n));
  return Hex("D6 00") + length + Hex("00") + Word50(number) +
         Hex("00 C8 00 00 00 00 00 00 00 00 00 00 8D") + text + length + Hex("00 D6");
}

}  // namespace talvo::testing

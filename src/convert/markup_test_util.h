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
  s.TextSpacing[MainText] = 1;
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

// A first-level heading line ".HEAD 1  text" on its own paragraph:
// paragraph number (level byte 80), indent, the text, hard return, end of
// indent.
inline std::string Heading42(const std::string& text) {
  return Hex("EF 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 EF CC 00 00 CC") + text + "\n" +
         Hex("DE 00 00 DE");
}
inline std::string Heading50(const std::string& text) {
  return Hex("D8 01 18 00 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 18 00 01 "
             "D8") +
         Hex("C2 00 00 00 00 00 00 00 00 00 C2") + text + "\n" + Hex("C6 00 00 00 00 C6");
}
inline std::string Heading(int version, const std::string& text) {
  return version == 2 ? Heading50(text) : Heading42(text);
}

// A footnote holding text as written: 4.2 start code, text, E2; or the 5.0
// start and end codes around it, both carrying the length (16 bytes of the
// start code, the text, 4 bytes of the end code).
inline std::string Footnote(int version, const std::string& text) {
  if (version != 2) return Hex("E2 00 00 00 01 01 01 01 FF 00 00 8D") + text + Hex("E2");
  const std::size_t n = 16 + text.size() + 4;
  std::string length = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)};
  return Hex("D6 00") + length + Hex("00 00 00 00 C8 00 00 00 00 00 00 00 00 00 00 8D") + text +
         length + Hex("00 D6");
}

}  // namespace talvo::testing

// Fuzzes a whole conversion: the first four bytes of the input choose the
// settings, the rest is the structured file. Checks, beyond the absence of
// crashes: the run ends with 0 or 3; the document is no longer than its
// input allows; a 5.0 document begins with the 66-byte prefix and walks as a
// stream of well-formed codes in which every footnote's two length fields
// are equal and match the bytes between them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/driver.h"
#include "fake_platform.h"
#include "in_process.h"
#include "settings/conversion_settings.h"
#include "shell/run_state.h"

using talvo::gSettings;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

unsigned Word(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) |
         static_cast<unsigned>(static_cast<unsigned char>(s[i + 1])) << 8;
}

std::size_t FixedCodeSize(unsigned char b) {
  switch (b) {
    case 0xC0:
      return 4;
    case 0xC1:
      return 9;
    case 0xC2:
      return 11;
    case 0xC3:
    case 0xC4:
      return 3;
    case 0xC5:
      return 5;
    case 0xC6:
      return 6;
    default:
      return 0;
  }
}

// Walks a 5.0 body from offset 66; a document (only a normal end leaves
// one) has no footnote left open.
void WalkWp50(const std::string& doc) {
  std::size_t i = 66;
  std::size_t footnoteEnd = 0;  // offset of the open footnote's end code, 0 when none
  unsigned footnoteLength = 0;
  while (i < doc.size()) {
    if (footnoteEnd != 0 && i == footnoteEnd) {
      Check(i + 4 <= doc.size());
      Check(Word(doc, i) == footnoteLength);
      Check(static_cast<unsigned char>(doc[i + 2]) == 0x00 &&
            static_cast<unsigned char>(doc[i + 3]) == 0xD6);
      i += 4;
      footnoteEnd = 0;
      continue;
    }
    Check(footnoteEnd == 0 || i < footnoteEnd);
    unsigned char b = static_cast<unsigned char>(doc[i]);
    if (b < 0xC0) {
      ++i;
    } else if (b < 0xD0) {
      std::size_t n = FixedCodeSize(b);
      Check(n != 0 && i + n <= doc.size());
      Check(static_cast<unsigned char>(doc[i + n - 1]) == b);
      i += n;
    } else {
      Check(i + 4 <= doc.size());
      unsigned length = Word(doc, i + 2);
      if (b == 0xD6) {
        // A footnote: its text lies between the start code and the end code.
        Check(footnoteEnd == 0);
        Check(doc[i + 1] == 0 && length >= 20);
        Check(i + 4 + length <= doc.size());
        footnoteLength = length;
        footnoteEnd = i + length;
        i += 20;
      } else {
        std::size_t end = i + 4 + length;
        Check(length >= 4 && end <= doc.size());
        Check(Word(doc, end - 4) == length && doc[end - 2] == doc[i + 1] && doc[end - 1] == doc[i]);
        i = end;
      }
    }
  }
  Check(i == doc.size());
  Check(footnoteEnd == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  unsigned char a = data[0], b = data[1];
  static const unsigned char kFlagChars[] = {0xF4, 0xF5, '~', '^', '_', '|', '#', 0xF4};
  unsigned char on = kFlagChars[data[2] % 8], off = kFlagChars[data[3] % 8];

  std::string text;
  if (b & 0x80) text = ".HEAD 1  Title\r\n";
  for (std::size_t i = 4; i < size; ++i) {
    unsigned char c = data[i];
    // High bytes other than the markers would pass through raw and make the
    // 5.0 stream ambiguous to the walk; the signs E3 and E8 have twins below.
    if (c == 0xE3) c = 0x14;
    if (c == 0xE8) c = 0x15;
    if (c >= 0xC0 && c != 0xF6 && c != 0xF7 && c != 0xFA && c != on && c != off) c = 'x';
    text += static_cast<char>(c);
  }

  talvo::testing::FakePlatform fake;
  talvo::testing::StartFresh(fake);
  fake.SetParams({"1", "IN.PCO", "OUT.WP"});
  fake.AddFile("C:\\WORK\\IN.PCO", text);
  talvo::gRun.RunMode = 1;
  talvo::gRun.InputFileName.Assign(std::string_view("C:\\WORK\\IN.PCO"));
  talvo::gRun.InputHostName.Assign(std::string_view("C:\\WORK\\IN.PCO"));
  talvo::gRun.OutputFileName.Assign(std::string_view("C:\\WORK\\OUT.WP"));
  talvo::gRun.OutputHostName.Assign(std::string_view("C:\\WORK\\OUT.WP"));

  gSettings.WpVersion = (a & 1) ? 2 : 1;
  gSettings.HeadingsIndented = a & 2;
  gSettings.TextIndented[talvo::MainText] = a & 4;
  gSettings.TextSpacing[talvo::MainText] = (a & 8) ? 2 : 1;
  gSettings.HeadingSpacing = (a & 16) ? 2 : 1;
  gSettings.TitleFirst = a & 32;
  gSettings.TitleDenied = !(a & 32) && (b & 1);
  gSettings.CenterTitle = a & 64;
  gSettings.ProtectHeadings[talvo::MainText] = a & 128;
  gSettings.NumberStyleAnswered = b & 2;
  gSettings.NumberStyle = (b & 4) ? 1 : 0;
  gSettings.UnderlineOnChar = on;
  gSettings.UnderlineOffChar = off;
  gSettings.HeadingsIndentedAnswered = gSettings.TextIndentedAnswered = true;
  gSettings.TextSpacingAnswered = gSettings.HeadingSpacingAnswered = true;
  gSettings.TitleFirstAnswered = gSettings.CenterTitleAnswered = true;
  gSettings.ProtectHeadingsAnswered = gSettings.WpVersionAnswered = true;
  gSettings.UnderlineOnAnswered = gSettings.UnderlineOffAnswered = true;

  int code = talvo::testing::RunUntilEnd([] { talvo::ConvertStructuredFile(); });
  Check(code == 0 || code == 3);
  // A stop leaves no document: the output takes it only at the normal end.
  Check(fake.HasFile("C:\\WORK\\OUT.WP") == (code == 0));
  Check(fake.Files().size() == (code == 0 ? 2u : 1u));
  if (code != 0) return 0;
  const std::string& doc = fake.FileData("C:\\WORK\\OUT.WP");
  std::size_t lines = 1;
  for (char c : text) lines += c == '\r';
  Check(doc.size() <= 66 + 12 * text.size() + 400 * lines + 1000);
  if (gSettings.WpVersion == 2 && !doc.empty()) {
    Check(doc.size() >= 66 && static_cast<unsigned char>(doc[0]) == 0xFF &&
          doc.compare(1, 3, "WPC") == 0);
    WalkWp50(doc);
  }
  if (gSettings.WpVersion == 2) Check(!doc.empty());
  return 0;
}

// Fuzzes a whole conversion: the first four bytes of the input choose the
// settings, the rest is the structured file, every byte value as it comes.
// Checks, beyond the absence of crashes: the run ends with 0 or 3; the
// document is no longer than its input allows; the document walks, in
// either version, as a stream of the codes the writer makes, so that every
// byte from 80h up belongs to one of them (a 5.0 document begins with the
// 66-byte prefix, and every footnote's two length fields are equal and
// match the bytes between them). That readers open such documents is
// checked on a sample by the end-to-end tests, which can run them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/driver.h"
#include "document_walk.h"
#include "fake_platform.h"
#include "in_process.h"
#include "settings/conversion_settings.h"
#include "shell/run_state.h"

using talvo::gSettings;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  unsigned char a = data[0], b = data[1];
  // The underline characters: the defaults, ASCII ones, and 8-bit ones that
  // are text otherwise or bytes of the writer's own codes.
  static const unsigned char kFlagChars[] = {0xF4, 0xF5, '~', '^', '_', 0x82, 0xE1, 0xC3};
  unsigned char on = kFlagChars[data[2] % 8], off = kFlagChars[data[3] % 8];

  std::string text;
  if (b & 0x80) text = ".HEAD 1  Title\r\n";
  text.append(reinterpret_cast<const char*>(data) + 4, size - 4);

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
  for (char c : text) lines += c == '\r' || c == '\n';
  Check(doc.size() <= 66 + 12 * text.size() + 400 * lines + 1000);
  if (gSettings.WpVersion == 2 && !doc.empty()) {
    Check(talvo::testing::WalkWp50Document(doc, code == 0).empty());
  }
  if (gSettings.WpVersion == 1) Check(talvo::testing::WalkWp42Document(doc, code == 0).empty());
  if (code == 0 && gSettings.WpVersion == 2) Check(!doc.empty());
  return 0;
}

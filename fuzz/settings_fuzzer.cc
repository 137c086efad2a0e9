// Fuzzes the sources of the settings: option parameters and the bytes of a
// configuration file, settled as a conversion run settles them. The input
// is: a byte giving the number of options (0 to 7), the options separated by
// 00 bytes, then the configuration file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "in_process.h"
#include "settings/conversion_settings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  std::size_t pos = 0;
  std::size_t options = in.empty() ? 0 : static_cast<unsigned char>(in[pos++]) % 8;
  std::vector<std::string> params = {"1", "IN.PCO", "OUT.WP"};
  for (std::size_t i = 0; i < options && pos <= in.size(); ++i) {
    std::size_t end = in.find('\0', pos);
    if (end == std::string::npos) end = in.size();
    params.push_back(in.substr(pos, end - pos));
    pos = end + 1;
  }
  std::string config = pos < in.size() ? in.substr(pos) : std::string();

  talvo::testing::FakePlatform fake;
  talvo::testing::StartFresh(fake);
  fake.SetParams(params);
  fake.AddFile("C:\\WORK\\TALVO.CNF", config);
  // Enough answers for every question, whichever are put: a wrong key only
  // repeats the prompt.
  fake.SetInput("Y1Y1Y1Y1Y1Y1Y1Y1");

  talvo::ConversionSettings settings;
  int code = talvo::testing::RunUntilStop(
      [&] { return talvo::SettleConversionSettings(settings, talvo::RunState{}); });
  if (code != -1) {
    Check(code == 3);
    return 0;
  }
  Check(static_cast<std::size_t>(settings.Format) < std::size(talvo::kFormatTable));
  Check(settings.TextSpacing[talvo::Context::MainText] == 1 ||
        settings.TextSpacing[talvo::Context::MainText] == 2);
  Check(settings.HeadingSpacing == 1 || settings.HeadingSpacing == 2);
  Check(settings.NumberStyle <= 1);
  Check(settings.UnderlineOnChar != settings.UnderlineOffChar);
  // Footnote text is never indented, always single-spaced, never protected.
  Check(!settings.TextIndented[talvo::Context::Footnote]);
  Check(settings.TextSpacing[talvo::Context::Footnote] == 1);
  Check(!settings.ProtectHeadings[talvo::Context::Footnote]);
  Check(!(settings.TitleFirst && settings.TitleDenied) || settings.TitleFirstAnswered);
  return 0;
}

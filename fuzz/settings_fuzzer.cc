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

using talvo::gSettings;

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

  int code = talvo::testing::RunUntilEnd([] { talvo::SettleConversionSettings(); });
  if (code != -1) {
    Check(code == 3);
    return 0;
  }
  Check(gSettings.WpVersion >= 1 && gSettings.WpVersion <= 3);
  Check(gSettings.TextSpacing[talvo::MainText] == 1 || gSettings.TextSpacing[talvo::MainText] == 2);
  Check(gSettings.HeadingSpacing == 1 || gSettings.HeadingSpacing == 2);
  Check(gSettings.NumberStyle <= 1);
  Check(gSettings.UnderlineOnChar != gSettings.UnderlineOffChar);
  // Footnote text is never indented, always single-spaced, never protected.
  Check(!gSettings.TextIndented[talvo::Footnote]);
  Check(gSettings.TextSpacing[talvo::Footnote] == 1);
  Check(!gSettings.ProtectHeadings[talvo::Footnote]);
  Check(!(gSettings.TitleFirst && gSettings.TitleDenied) || gSettings.TitleFirstAnswered);
  return 0;
}

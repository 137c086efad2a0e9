// Whole-document conversions in-process, through the conversion's own
// entry: a structured file in the fake, every setting answered, the
// document begun, the settings settled, ConvertStructuredFile run to its end
// and the document ended, or the program ended as the stop says. What the
// shell adds around a conversion ("DONE", the 4.2 warning, the file names
// under a message) is the shell's tests' to check.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "settings/conversion_settings.h"

namespace talvo::testing {

inline constexpr const char* kInputName = "C:\\WORK\\IN.PCO";
inline constexpr const char* kOutputName = "C:\\WORK\\OUT.WP";
inline constexpr std::size_t kPrefixBytes = 66;

struct Conversion {
  // 0 when the document was made, else the code the program ended with.
  int exitCode = -1;
  std::string document;  // the whole output file
  std::string body;      // the document without the 5.0 prefix
  std::string screen;
  // What the console showed after the start line.
  std::string messages;
  // The settings as the conversion left them.
  ConversionSettings settings;
};

// Converts the lines (each ended with CR LF) as WordPerfect 4.2 (version 1),
// 5.0 (2) or the page (3), single-spaced, headings not indented (number
// style F), no title unless the file begins with level 0; adjust changes
// any setting.
Conversion RunConversion(FakePlatform& fake, const std::vector<std::string>& lines, int version,
                         const std::function<void(ConversionSettings&)>& adjust = {});

}  // namespace talvo::testing

// The answers to --help (-h) and --version (-V): the usage text, kept as one
// table of lines, and the version line of the build. Asked for as the first
// parameter; the program then prints the answer alone, with no banner, no
// bell and no pause, and ends with exit code 0.
#pragma once

#include <string_view>

#include "textutil/counted_string.h"

namespace talvo {

// The one version of the program: the banner shows it and --version prints it.
inline constexpr std::string_view VersionText = "2.1a";
inline constexpr std::string_view CompiledDateText = "September 27, 1988";

// Writes the usage text or the version line when firstParam asks for one and
// returns true; false, with nothing written, for any other parameter.
bool AnswerInformationRequest(Bytes firstParam);

}  // namespace talvo

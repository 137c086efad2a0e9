// The conversion questions put for the settings that no source has given,
// the yes/no prompt they are answered at, and what a run that may ask none
// says of the settings still open.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/conversion_settings.h"
#include "textutil/counted_string.h"

namespace talvo {

// The yes/no prompt: sets answer to the key typed, Y, y, N or n; false when
// the console input ends first.
bool AnswerYesNo(unsigned char& answer);

// Each question stores its answer and returns true; when the console input
// ends first it writes the line that names the option that would have
// answered it and returns false.
bool AskTitleFirst(ConversionSettings& s);
bool AskCenterTitle(ConversionSettings& s);
bool AskHeadingsIndented(ConversionSettings& s);
bool AskTextIndented(ConversionSettings& s);
// label is cut to 10 characters; spacing becomes 1 or 2. option is the
// option's two letters, ST or SH.
bool AskSpacing(Bytes label, std::int16_t& spacing, std::string_view option);

// For a run that asks nothing: true when no question would be put; else
// writes the options still to give (one a line, with those that a later
// answer could still call for) and returns false.
bool NoQuestionOpen(const ConversionSettings& s);

}  // namespace talvo

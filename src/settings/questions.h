// The conversion questions put for the settings that no source has given,
// and the yes/no prompt they are answered at.
#pragma once

#include <cstdint>

#include "settings/conversion_settings.h"
#include "textutil/counted_string.h"

namespace talvo {

// The yes/no prompt: sets answer to the key typed, Y, y, N or n.
void AnswerYesNo(unsigned char& answer);

void AskTitleFirst(ConversionSettings& s);
void AskCenterTitle(ConversionSettings& s);
void AskHeadingsIndented(ConversionSettings& s);
void AskTextIndented(ConversionSettings& s);
// label is cut to 10 characters; spacing becomes 1 or 2.
void AskSpacing(Bytes label, std::int16_t& spacing);

}  // namespace talvo

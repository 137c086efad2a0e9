// The console dialogues: the menu, the number prompt, the two file-name
// prompts and the report of a name that is refused.
#pragma once

#include <cstdint>

#include "settings/run_state.h"
#include "textutil/counted_string.h"

namespace talvo {

// Sets run's RunMode to 1 or 2, clears the window and asks for both names.
void ShowMenu(RunState& run);
// Sets choice to the value of the digit typed first on a line.
void EnterChoiceNumber(std::int16_t& choice);
// Reads run's InputFileName and OutputFileName from two typed lines; for a
// conversion, then says which format the output's name asks for.
void AskFileNames(RunState& run);
// The line that says which format an output name's extension asks for.
void ShowFormatOfName(Bytes outputName);
// A bell, the name as given (shown harmlessly), " is not a valid filename".
void ReportInvalidName(Bytes name);

}  // namespace talvo

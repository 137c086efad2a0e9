// The console dialogues: the menu, the number prompt, the two file-name
// prompts, the yes/no prompt, and the report of a name that is refused.
#pragma once

#include <cstdint>

#include "textutil/counted_string.h"

namespace talvo {

// Sets RunMode to 1 or 2, clears the window and asks for both names.
void ShowMenu();
// Sets choice to the value of the digit typed first on a line.
void EnterChoiceNumber(std::int16_t& choice);
// Reads InputFileName and OutputFileName from two typed lines.
void AskFileNames();
// Sets answer to the key typed: Y, y, N or n.
void AnswerYesNo(unsigned char& answer);
// A bell, the name as given (shown harmlessly), " is not a valid filename".
void ReportInvalidName(Bytes name);

}  // namespace talvo

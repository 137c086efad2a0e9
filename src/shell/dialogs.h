// The console dialogues: the menu, the number prompt, the two file-name
// prompts and the yes/no prompt.
#pragma once

#include <cstdint>

namespace talvo {

// Sets RunMode to 1 or 2, clears the window and asks for both names.
void ShowMenu();
// Sets choice to the value of the digit typed first on a line.
void EnterChoiceNumber(std::int16_t& choice);
// Reads InputFileName and OutputFileName from two typed lines.
void AskFileNames();
// Sets answer to the key typed: Y, y, N or n.
void AnswerYesNo(unsigned char& answer);

}  // namespace talvo

// The conversion questions put for the settings that no source has given.
#pragma once

#include <cstdint>

#include "textutil/counted_string.h"

namespace talvo {

struct QuestionState {
  unsigned char AnswerChar = ' ';  // the key typed at the last yes/no question
};

inline QuestionState gQuestions;

void AskTitleFirst();
void AskCenterTitle();
void AskHeadingsIndented();
void AskTextIndented();
// label is cut to 10 characters; spacing becomes 1 or 2.
void AskSpacing(Bytes label, std::int16_t& spacing);

}  // namespace talvo

// Stub: replaced by the real module.
#include "settings/questions.h"

namespace talvo {

void AskTitleFirst() {}
void AskCenterTitle() {}
void AskHeadingsIndented() {}
void AskTextIndented() {}
void AskSpacing(Bytes, std::int16_t&) {}

}  // namespace talvo

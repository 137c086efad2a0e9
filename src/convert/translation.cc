// Stub: replaced by the real module.
#include "convert/translation.h"

namespace talvo {

void TranslateLine() {}
void TranslateDashes(LineText&) {}
void TranslateScripts(LineText&) {}
void BalanceUnderlines(LineText&) {}

}  // namespace talvo

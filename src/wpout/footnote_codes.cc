// Stub: replaced by the real module.
#include "wpout/footnote_codes.h"

namespace talvo {

void OpenFootnote() {}
void CloseFootnote() {}
std::int32_t OpenFootnoteLength() { return 0; }

}  // namespace talvo

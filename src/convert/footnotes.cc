// Stub: replaced by the real module.
#include "convert/footnotes.h"

namespace talvo {

void HandleFootnoteDelimiters(Str255&, Str255& remainder) { remainder.Clear(); }
void CheckFootnoteLength() {}

}  // namespace talvo

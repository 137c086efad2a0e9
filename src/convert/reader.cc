// Stub: replaced by the real module.
#include "convert/reader.h"

namespace talvo {

void ReadFirstLine() {}
bool NextLine(LineText&, bool&, bool&, bool&) { return false; }
bool SentenceEnd(const LineText&) { return false; }

}  // namespace talvo

// Stub: replaced by the real module.
#include "wpout/output_buffer.h"

namespace talvo {

void AppendText(Bytes) {}
void AppendBytes(const unsigned char*, std::int32_t) {}
void FlushIfFull() {}
void FlushAll() {}
void FlushAllQuietly() {}
void PatchWord(std::int32_t, std::uint16_t) {}
unsigned char PendingByte(std::int32_t) { return 0; }
void EmitSpacing(std::int16_t) {}
void EmitTabs(std::int16_t) {}
void EmitCentre() {}

}  // namespace talvo

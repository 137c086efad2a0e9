// Stub: replaced by the real module.
#include "underline/underline_changer.h"

namespace talvo {

void ChangeUnderlineCodes() {}
void MarkUnderlineCodes(std::span<unsigned char>, std::size_t, std::size_t) {}

}  // namespace talvo

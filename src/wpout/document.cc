// Stub: replaced by the real module.
#include "wpout/document.h"

namespace talvo {

void CreateOutputDocument() {}
void WriteWp50Prefix() {}
void FinishDocument() { platform::Get().Exit(0); }
void ShowWp42Warning() {}
void WriteToDocument(const unsigned char*, std::size_t) {}

}  // namespace talvo

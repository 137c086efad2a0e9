// Stub: replaced by the real module.
#include "convert/driver.h"
#include "platform/platform.h"

namespace talvo {

void ConvertStructuredFile() { platform::Get().Exit(0); }

}  // namespace talvo

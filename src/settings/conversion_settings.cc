// Stub: replaced by the real module.
#include "settings/conversion_settings.h"

namespace talvo {

void SettleConversionSettings() {}

}  // namespace talvo

// Stub: replaced by the real module.
#include "settings/config_file.h"

namespace talvo {

void ReadConfigurationFile() {}

}  // namespace talvo

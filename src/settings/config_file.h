// The configuration file: one setting a line, read once per conversion.
#pragma once

#include "settings/conversion_settings.h"
#include "textutil/stop.h"

namespace talvo {

// Reads ConfigFileName when it can be opened; a bad line is reported and
// ends the run at once.
Stop ReadConfigurationFile(ConversionSettings& s);

}  // namespace talvo

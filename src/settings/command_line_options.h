// Conversion options on the command line: parameters 4 onwards.
#pragma once

#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "textutil/stop.h"

namespace talvo {

// Stores each option and its answered flag; at the first bad one, reports
// it and hands back a fatal stop.
Stop ParseCommandLineOptions(ConversionSettings& s);
// The configuration file that a conversion run will read: talvo.cnf, or the
// name that the last F option gives (as typed). Reports nothing.
FileName ConfigFileNameOfOptions();

}  // namespace talvo

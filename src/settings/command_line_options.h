// Conversion options on the command line: the parameters from the first
// option on (the fourth, after the mode and the two names).
#pragma once

#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "textutil/stop.h"

namespace talvo {

// Stores each option and its answered flag; at the first bad one, reports
// it and hands back a fatal stop.
Stop ParseCommandLineOptions(ConversionSettings& s, int firstOption = 4);
// The configuration file that a conversion run will read: talvo.cnf, or the
// name that the last F option gives (as typed). Reports nothing.
FileName ConfigFileNameOfOptions(int firstOption = 4);

}  // namespace talvo

// Conversion options on the command line: parameters 4 onwards.
#pragma once

#include "shell/run_state.h"

namespace talvo {

// Stores each option and its answered flag; stops at the first bad one.
void ParseCommandLineOptions();
// The configuration file that a conversion run will read: talvo.cnf, or the
// name that the last F option gives (as typed). Reports nothing.
FileName ConfigFileNameOfOptions();

}  // namespace talvo

// Conversion options on the command line: parameters 4 onwards.
#pragma once

namespace talvo {

// Stores each option and its answered flag; stops at the first bad one.
void ParseCommandLineOptions();

}  // namespace talvo

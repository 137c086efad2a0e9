// The configuration file: one setting a line, read once per conversion.
#pragma once

namespace talvo {

// Reads ConfigFileName when it can be opened; stops the program on a bad line.
void ReadConfigurationFile();

}  // namespace talvo

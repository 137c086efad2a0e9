// Stub: replaced by the real module.
#include "settings/command_line_options.h"

namespace talvo {

void ParseCommandLineOptions() {}

}  // namespace talvo

// Stub: replaced by the real module.
#include "convert/commands.h"

namespace talvo {

void RunAtCommand() {}

}  // namespace talvo

// Puts every record of the system back to its start value, so that a test
// begins as a new run would.
#pragma once

namespace talvo::testing {

void ResetAllState();

}  // namespace talvo::testing

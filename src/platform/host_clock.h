// The host's clock: the date and time now in UTC, or, where the environment
// variable SOURCE_DATE_EPOCH holds a whole number of seconds since
// 1970-01-01 00:00 UTC, that moment, so that a run can be repeated byte for
// byte.
#pragma once

#include "platform/platform.h"

namespace talvo::platform {

DateTime HostNow();

}  // namespace talvo::platform

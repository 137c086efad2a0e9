// A moment as the date-time of RFC 822, which OPML's head wants:
// "Mon, 04 Jan 2027 09:30:05 GMT".
#pragma once

#include "platform/platform.h"
#include "textutil/counted_string.h"

namespace talvo::opml {

CountedString<32> Rfc822Date(const platform::DateTime& when);

}  // namespace talvo::opml

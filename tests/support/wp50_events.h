// The events of a 5.0 document (its 66-byte prefix first), through the one
// event source, told to a listener or kept in a log.
#pragma once

#include <string>

#include "event_log.h"
#include "events/listener.h"

namespace talvo::testing {

void PlayWp50Document(const std::string& doc, events::Listener& to);
EventLog EventsOfWp50Document(const std::string& doc);

}  // namespace talvo::testing

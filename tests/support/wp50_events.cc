#include "wp50_events.h"

#include "wpout/event_source.h"

namespace talvo::testing {

void PlayWp50Document(const std::string& doc, events::Listener& to) {
  wp::EventSource source(to);
  if (doc.size() > 66) {
    std::size_t written = 0;
    source.Take(reinterpret_cast<const unsigned char*>(doc.data()) + 66, doc.size() - 66, written);
  }
  source.Finish();
}

EventLog EventsOfWp50Document(const std::string& doc) {
  EventLog log;
  PlayWp50Document(doc, log);
  return log;
}

}  // namespace talvo::testing

#include "platform/host_clock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace talvo::platform {

namespace {

// The seconds SOURCE_DATE_EPOCH gives, when it holds digits only and fits.
bool FixedMoment(std::time_t& seconds) {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  seconds = static_cast<std::time_t>(value);
  return static_cast<long long>(seconds) == value;
}

}  // namespace

DateTime HostNow() {
  std::time_t seconds = 0;
  if (!FixedMoment(seconds)) seconds = std::time(nullptr);
  std::tm tm{};
  DateTime now;
  if (gmtime_r(&seconds, &tm) == nullptr) return now;
  now.year = tm.tm_year + 1900;
  now.month = tm.tm_mon + 1;
  now.day = tm.tm_mday;
  now.weekday = tm.tm_wday;
  now.hour = tm.tm_hour;
  now.minute = tm.tm_min;
  now.second = tm.tm_sec;
  return now;
}

}  // namespace talvo::platform

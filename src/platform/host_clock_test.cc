#include "platform/host_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>

namespace talvo::platform {
namespace {

// Sets SOURCE_DATE_EPOCH for one test and puts back what was there.
class FixedEpoch {
 public:
  explicit FixedEpoch(const char* value) {
    const char* was = getenv("SOURCE_DATE_EPOCH");
    had_ = was != nullptr;
    if (had_) was_ = was;
    if (value == nullptr) {
      unsetenv("SOURCE_DATE_EPOCH");
    } else {
      setenv("SOURCE_DATE_EPOCH", value, 1);
    }
  }
  ~FixedEpoch() {
    if (had_) {
      setenv("SOURCE_DATE_EPOCH", was_.c_str(), 1);
    } else {
      unsetenv("SOURCE_DATE_EPOCH");
    }
  }

 private:
  bool had_ = false;
  std::string was_;
};

TEST(HostClock, SourceDateEpochFixesTheMoment) {
  struct Case {
    const char* epoch;
    DateTime expected;
  };
  const Case cases[] = {
      {"0", {1970, 1, 1, 4, 0, 0, 0}},
      // 2000-02-29 23:59:59, a leap day.
      {"951868799", {2000, 2, 29, 2, 23, 59, 59}},
      {"1798761600", {2027, 1, 1, 5, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    FixedEpoch fixed(c.epoch);
    DateTime now = HostNow();
    EXPECT_EQ(now.year, c.expected.year) << c.epoch;
    EXPECT_EQ(now.month, c.expected.month) << c.epoch;
    EXPECT_EQ(now.day, c.expected.day) << c.epoch;
    EXPECT_EQ(now.weekday, c.expected.weekday) << c.epoch;
    EXPECT_EQ(now.hour, c.expected.hour) << c.epoch;
    EXPECT_EQ(now.minute, c.expected.minute) << c.epoch;
    EXPECT_EQ(now.second, c.expected.second) << c.epoch;
  }
}

// Without the variable, or with one that is not a count of seconds, the
// clock tells the time.
TEST(HostClock, OtherwiseTheClock) {
  for (const char* epoch : {static_cast<const char*>(nullptr), "", "12abc", "-5", " 7"}) {
    FixedEpoch fixed(epoch);
    std::time_t before = std::time(nullptr);
    DateTime now = HostNow();
    std::tm tm{};
    gmtime_r(&before, &tm);
    EXPECT_GE(now.year, tm.tm_year + 1900) << (epoch ? epoch : "(unset)");
    EXPECT_GE(now.year, 2024) << (epoch ? epoch : "(unset)");
  }
}

}  // namespace
}  // namespace talvo::platform

#include "opmlout/rfc822_date.h"

#include <gtest/gtest.h>

namespace talvo::opml {
namespace {

TEST(Rfc822Date, DayMonthYearTime) {
  EXPECT_EQ(Rfc822Date({2027, 1, 4, 1, 9, 30, 5}).view(), "Mon, 04 Jan 2027 09:30:05 GMT");
  EXPECT_EQ(Rfc822Date({1999, 12, 31, 5, 23, 59, 59}).view(), "Fri, 31 Dec 1999 23:59:59 GMT");
  EXPECT_EQ(Rfc822Date({2000, 2, 29, 2, 0, 0, 0}).view(), "Tue, 29 Feb 2000 00:00:00 GMT");
}

}  // namespace
}  // namespace talvo::opml

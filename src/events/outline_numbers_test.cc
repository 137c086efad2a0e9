#include "events/outline_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvo::events {
namespace {

TEST(OutlineNumbers, EachLevelHasItsStyle) {
  struct Case {
    int level;
    std::int32_t count;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, "I."},
      {0, 4, "IV."},
      {0, 9, "IX."},
      {0, 14, "XIV."},
      {0, 1988, "MCMLXXXVIII."},
      {0, 4000, "4000."},
      {1, 1, "A."},
      {1, 26, "Z."},
      {1, 27, "AA."},
      {1, 53, "BA."},
      {1, 702, "ZZ."},
      {1, 703, "703."},
      {2, 3, "3."},
      {3, 2, "b."},
      {4, 12, "(12)"},
      {5, 3, "(c)"},
      {6, 4, "iv)"},
      {7, 1, "a)"},
      {7, 28, "ab)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutlineNumberText(c.level, c.count).view(), c.text)
        << "level " << c.level << " count " << c.count;
  }
}

// A heading restarts every deeper level and leaves the higher ones alone;
// a level skipped over counts nothing.
TEST(OutlineNumbers, AHeadingRestartsEveryDeeperLevel) {
  OutlineNumbers numbers;
  const std::vector<std::pair<int, std::int32_t>> sequence = {
      {0, 1}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 3}, {2, 1}, {0, 2},
      {2, 1}, {1, 1}, {7, 1}, {7, 2}, {6, 1}, {7, 1}, {0, 3}, {1, 1},
  };
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    EXPECT_EQ(numbers.Count(sequence[i].first), sequence[i].second) << "heading " << i;
  }
}

}  // namespace
}  // namespace talvo::events

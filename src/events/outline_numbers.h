// Paragraph numbers as WordPerfect counts them in an outline: a number at a
// level counts on from the last one at that level, and restarts every deeper
// level; shown in the outline style I. A. 1. a. (1) (a) i) a) for levels 1 to 8.
#pragma once

#include <cstdint>

#include "textutil/counted_string.h"

namespace talvo::events {

inline constexpr int kOutlineLevels = 8;

// The outline style's text for count at a 0-based level (0 to 7).
CountedString<24> OutlineNumberText(int level, std::int32_t count);

class OutlineNumbers {
 public:
  // Counts a paragraph number at a 0-based level (0 to 7) and gives its count.
  std::int32_t Count(int level);

 private:
  std::int32_t counts_[kOutlineLevels] = {};
};

}  // namespace talvo::events

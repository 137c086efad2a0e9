#include "textutil/text_utils.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(TextUtilsSmoke, ReplaceAllResumesBehindInsert) {
  Str255 s("a--b---c");
  bool ok = false;
  ReplaceAll(s, AsBytes("--"), AsBytes("\x01\x01"), ok, 255);
  EXPECT_TRUE(ok);
  EXPECT_EQ(s.view(), "a\x01\x01" "b\x01\x01-c");
}

}  // namespace
}  // namespace talvo

#include "events/held_text.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "fake_platform.h"
#include "in_process.h"

namespace talvo::events {
namespace {

using testing::FakePlatform;

struct StringSink final : ByteSink {
  using ByteSink::Put;
  void Put(Bytes bytes) override {
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::string text;
};

// Held text waits in one scratch file, made at the first byte, and fills
// again after it was moved out.
TEST(HeldText, WaitsInAScratchFile) {
  FakePlatform fake;
  testing::StartFresh(fake);
  std::string big(100000, 'x');
  {
    HeldText held;
    EXPECT_TRUE(held.Empty());
    EXPECT_EQ(fake.ScratchCount(), 0);
    held.Put("first ");
    held.Put(big);
    EXPECT_EQ(fake.ScratchCount(), 1);
    StringSink sink;
    held.MoveTo(sink);
    EXPECT_TRUE(held.Empty());
    EXPECT_BYTES(sink.text, "first " + big);
    held.Put("second, shorter");
    StringSink again;
    held.MoveTo(again);
    EXPECT_BYTES(again.text, "second, shorter");
    EXPECT_EQ(held.Error(), 0);
    EXPECT_EQ(fake.ScratchCount(), 1);
  }
  EXPECT_EQ(fake.ScratchCount(), 0);
}

}  // namespace
}  // namespace talvo::events

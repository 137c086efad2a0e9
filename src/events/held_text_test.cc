#include "events/held_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Text that fits in the stream's buffer moves on without a write or a read
// of the scratch file; once some of it was written out, all of it comes
// back through the file, in order, and the next text starts afresh.
TEST(HeldText, ShortTextMovesOnFromTheBuffer) {
  FakePlatform fake;
  testing::StartFresh(fake);
  const std::string full(OutputStream::kBufferBytes, 'f');
  const struct {
    const char* why;
    std::vector<std::string> puts;
    bool throughFile;
  } cases[] = {
      {"a few notes", {"[^1]: one\n", "[^2]: two\n"}, false},
      {"exactly a buffer", {full}, false},
      {"a byte more than a buffer", {full, "+"}, true},
      {"a long note after a short one", {"short ", std::string(70000, 'l')}, true},
  };
  HeldText held;
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.why);
      const std::size_t calls = fake.FileLog().size();
      std::string all;
      for (const std::string& p : c.puts) {
        held.Put(p);
        all += p;
      }
      StringSink sink;
      held.MoveTo(sink);
      EXPECT_BYTES(sink.text, all);
      EXPECT_TRUE(held.Empty());
      bool touched = false;
      for (std::size_t i = calls; i < fake.FileLog().size(); ++i) {
        const std::string& entry = fake.FileLog()[i];
        if (entry.rfind("read", 0) == 0 || entry.rfind("write", 0) == 0) touched = true;
      }
      EXPECT_EQ(touched, c.throughFile);
    }
  }
  EXPECT_EQ(held.Error(), 0);
}

}  // namespace
}  // namespace talvo::events

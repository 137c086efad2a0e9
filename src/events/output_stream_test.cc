#include "events/output_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "fake_platform.h"
#include "in_process.h"

namespace talvo::events {
namespace {

using testing::FakePlatform;

platform::FileHandle Create(FakePlatform& fake, const char* name) {
  platform::FileHandle h = platform::kNoFile;
  EXPECT_EQ(fake.Open(AsBytes(name), platform::OpenMode::kCreate, h), 0);
  return h;
}

// Bytes go out in blocks of the buffer's size, the rest at Flush.
TEST(OutputStream, WritesInLargeBlocks) {
  FakePlatform fake;
  testing::StartFresh(fake);
  platform::FileHandle h = Create(fake, "OUT");
  std::string all;
  {
    OutputStream out(h);
    for (int i = 0; i < 10000; ++i) {
      std::string piece = std::to_string(i) + " ";
      out.Put(piece);
      all += piece;
    }
    out.Flush();
    EXPECT_EQ(out.Taken(), all.size());
    EXPECT_EQ(out.Error(), 0);
  }
  EXPECT_BYTES(fake.FileData("OUT"), all);
  std::vector<std::string> writes;
  for (const std::string& e : fake.FileLog()) {
    if (e.rfind("write ", 0) == 0) writes.push_back(e);
  }
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], "write 32768");
}

// Bytes written in place count as taken; a reservation that the buffer
// lacks room for writes the buffer out first, never a part of what follows.
TEST(OutputStream, WritesInPlace) {
  FakePlatform fake;
  testing::StartFresh(fake);
  platform::FileHandle h = Create(fake, "OUT");
  const std::string filler(OutputStream::kBufferBytes - 7, 'f');
  {
    OutputStream out(h);
    out.Put("ab");
    unsigned char* p = out.Reserve(3);
    std::memcpy(p, "cde", 3);
    out.Commit(p + 3);
    out.Put(filler);
    p = out.Reserve(4);  // two bytes of room left
    std::memcpy(p, "wxyz", 4);
    out.Commit(p + 4);
    EXPECT_EQ(out.Taken(), filler.size() + 9);
    out.Flush();
  }
  EXPECT_BYTES(fake.FileData("OUT"), "abcde" + filler + "wxyz");
  std::vector<std::string> writes;
  for (const std::string& e : fake.FileLog()) {
    if (e.rfind("write ", 0) == 0) writes.push_back(e);
  }
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], "write " + std::to_string(OutputStream::kBufferBytes - 2));
  EXPECT_EQ(writes[1], "write 4");
}

// The first failure is kept, and nothing is written after it.
TEST(OutputStream, KeepsTheFirstFailure) {
  FakePlatform fake;
  testing::StartFresh(fake);
  fake.AddFile("FULL").limit = 5;
  platform::FileHandle h = platform::kNoFile;
  ASSERT_EQ(fake.Open(AsBytes("FULL"), platform::OpenMode::kCreate, h), 0);
  OutputStream out(h);
  out.Put("more than five");
  out.Flush();
  EXPECT_EQ(out.Error(), platform::dos::kShortWrite);
  out.SetError(platform::dos::kWriteFault);
  out.Put("again");
  out.Flush();
  EXPECT_EQ(out.Error(), platform::dos::kShortWrite);
  EXPECT_EQ(fake.FileData("FULL"), "more ");
}

}  // namespace
}  // namespace talvo::events

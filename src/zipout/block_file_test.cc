#include "zipout/block_file.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "fake_platform.h"

namespace talvo::zip {
namespace {

void Append(void* context, const unsigned char* bytes, std::size_t count) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
}

TEST(BlockFile, AScratchFileReadsBackWhatWasPutAcrossBlocks) {
  testing::FakePlatform fake;
  platform::Install(&fake);
  std::string expected;
  for (int i = 0; expected.size() < 3 * BlockFile::kBlockBytes; ++i) {
    expected += std::to_string(i) + ",";
  }
  BlockFile f;
  ASSERT_EQ(f.OpenScratch(), 0);
  // In uneven pieces, so that pieces fall across the ends of blocks.
  for (std::size_t at = 0; at < expected.size(); at += 1000) {
    std::string piece = expected.substr(at, 1000);
    f.Put(reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
  }
  EXPECT_EQ(f.Size(), expected.size());
  std::string back;
  f.CopyTo(Append, &back);
  EXPECT_EQ(f.Error(), 0);
  EXPECT_TRUE(back == expected);
  f.Close();
  EXPECT_EQ(fake.ScratchCount(), 0);
}

TEST(BlockFile, TheFirstFailedWriteIsKept) {
  testing::FakePlatform fake;
  platform::Install(&fake);
  fake.AddFile("C:\\WORK\\OUT").limit = 10;
  platform::FileHandle h = platform::kNoFile;
  ASSERT_EQ(fake.Open(AsBytes("C:\\WORK\\OUT"), platform::OpenMode::kCreate, h), 0);
  BlockFile f;
  f.Open(h);
  std::string text(BlockFile::kBlockBytes + 5, 'x');
  f.Put(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  f.Flush();
  EXPECT_EQ(f.Error(), platform::dos::kShortWrite);
  EXPECT_EQ(fake.FileData("C:\\WORK\\OUT"), std::string(10, 'x'));
}

}  // namespace
}  // namespace talvo::zip

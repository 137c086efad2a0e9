#include "zipout/zip_package.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "fake_platform.h"
#include "zip_reader.h"

namespace talvo::zip {
namespace {

using testing::FakePlatform;
using testing::ZipEntry;

class ZipPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Install(&fake_);
    fake_.AddFile("C:\\WORK\\OUT.ZIP");
    ASSERT_EQ(fake_.Open(AsBytes("C:\\WORK\\OUT.ZIP"), platform::OpenMode::kCreate, out_), 0);
  }
  const std::string& Written() const { return fake_.FileData("C:\\WORK\\OUT.ZIP"); }

  FakePlatform fake_;
  platform::FileHandle out_ = platform::kNoFile;
};

// Bytes that deflate barely shrinks, so that an entry outgrows what is held
// in memory.
std::string Noise(std::size_t n) {
  std::string s(n, 0);
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

TEST_F(ZipPackageTest, EntriesReadBackInOrderTheFirstStoredWithoutExtraField) {
  const std::string big = Noise(300000);
  ZipPackage zip;
  zip.Open(out_);
  zip.OpenEntry("mimetype", Method::kStored);
  zip.Write("application/x-test");
  zip.OpenEntry("big.bin", Method::kDeflated);
  zip.Write(reinterpret_cast<const unsigned char*>(big.data()), big.size());
  zip.OpenEntry("empty.xml", Method::kDeflated);
  zip.OpenEntry("dir/small.xml", Method::kDeflated);
  zip.Write("<a/>");
  zip.Close();
  ASSERT_EQ(zip.Error(), 0);

  // A reader that looks only at the first bytes finds the type: the local
  // header (30 bytes), the name, then the data as it is.
  const std::string& bytes = Written();
  ASSERT_GT(bytes.size(), 56u);
  EXPECT_BYTES(bytes.substr(0, 4), "PK\x03\x04");
  EXPECT_BYTES(bytes.substr(8, 2), std::string(2, '\0'));   // stored
  EXPECT_BYTES(bytes.substr(28, 2), std::string(2, '\0'));  // no extra field
  EXPECT_BYTES(bytes.substr(30, 26), "mimetypeapplication/x-test");

  std::vector<ZipEntry> entries;
  ASSERT_TRUE(testing::ReadZip(bytes, entries));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "mimetype");
  EXPECT_EQ(entries[0].method, 0);
  EXPECT_EQ(entries[1].name, "big.bin");
  EXPECT_EQ(entries[1].method, 8);
  EXPECT_TRUE(entries[1].data == big);
  EXPECT_EQ(entries[2].name, "empty.xml");
  EXPECT_EQ(entries[2].data, "");
  EXPECT_EQ(entries[3].data, "<a/>");
  // The entry that outgrew memory waited in a scratch file, now gone.
  EXPECT_GT(fake_.LargestScratch(), 200000u);
  EXPECT_EQ(fake_.ScratchCount(), 0);
}

TEST_F(ZipPackageTest, TheOutputIsWrittenInLargeBlocksAndNeverSought) {
  ZipPackage zip;
  zip.Open(out_);
  for (int i = 0; i < 20; ++i) {
    std::string name = "part" + std::to_string(i) + ".xml";
    zip.OpenEntry(name.c_str(), Method::kDeflated);
    zip.Write("<p>small</p>");
  }
  zip.Close();
  ASSERT_EQ(zip.Error(), 0);
  int writes = 0;
  for (const std::string& op : fake_.FileLog()) writes += op.rfind("write", 0) == 0;
  EXPECT_EQ(writes, 1);
  std::vector<ZipEntry> entries;
  ASSERT_TRUE(testing::ReadZip(Written(), entries));
  EXPECT_EQ(entries.size(), 20u);
}

TEST_F(ZipPackageTest, AFailedWriteIsReportedWithItsErrorNumber) {
  struct Case {
    int writeError;
    long long limit;
    int expected;
  };
  for (const Case& c : {Case{platform::dos::kWriteFault, -1, platform::dos::kWriteFault},
                        Case{0, 100, platform::dos::kShortWrite}}) {
    FakePlatform::File& f = fake_.AddFile("C:\\WORK\\FULL.ZIP");
    f.writeError = c.writeError;
    f.limit = c.limit;
    platform::FileHandle h = platform::kNoFile;
    ASSERT_EQ(fake_.Open(AsBytes("C:\\WORK\\FULL.ZIP"), platform::OpenMode::kCreate, h), 0);
    const std::string big = Noise(200000);
    ZipPackage zip;
    zip.Open(h);
    zip.OpenEntry("big.bin", Method::kDeflated);
    zip.Write(reinterpret_cast<const unsigned char*>(big.data()), big.size());
    zip.Close();
    EXPECT_EQ(zip.Error(), c.expected);
    EXPECT_EQ(fake_.ScratchCount(), 0);
    fake_.Close(h);
  }
}

}  // namespace
}  // namespace talvo::zip

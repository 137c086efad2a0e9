#include "zipout/zip_package.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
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

// Markup that deflate shrinks well and takes for text.
std::string Markup(std::size_t n) {
  std::string s;
  for (int i = 0; s.size() < n; ++i) {
    s += "<text:p text:style-name=\"P" + std::to_string(i % 7) + "\">Paragraph " +
         std::to_string(i) + " of the outline</text:p>";
  }
  s.resize(n);
  return s;
}

// A package as minizip makes it when it deflates each entry itself, into
// memory that it may seek in.
class MinizipPackage {
 public:
  MinizipPackage() {
    zlib_filefunc64_def calls = {};
    calls.zopen64_file = [](voidpf, const void* self, int) { return const_cast<void*>(self); };
    calls.zread_file = [](voidpf, voidpf, void*, uLong) -> uLong { return 0; };
    calls.zwrite_file = [](voidpf, voidpf self, const void* bytes, uLong n) -> uLong {
      auto* p = static_cast<MinizipPackage*>(self);
      if (p->bytes_.size() < p->at_ + n) p->bytes_.resize(p->at_ + n);
      std::copy_n(static_cast<const char*>(bytes), n,
                  p->bytes_.begin() + static_cast<long>(p->at_));
      p->at_ += n;
      return n;
    };
    calls.ztell64_file = [](voidpf, voidpf self) -> ZPOS64_T {
      return static_cast<MinizipPackage*>(self)->at_;
    };
    calls.zseek64_file = [](voidpf, voidpf self, ZPOS64_T offset, int origin) -> long {
      auto* p = static_cast<MinizipPackage*>(self);
      if (origin == ZLIB_FILEFUNC_SEEK_CUR) offset += p->at_;
      if (origin == ZLIB_FILEFUNC_SEEK_END) offset += p->bytes_.size();
      p->at_ = offset;
      return 0;
    };
    calls.zclose_file = [](voidpf, voidpf) { return 0; };
    calls.zerror_file = [](voidpf, voidpf) { return 0; };
    zip_ = zipOpen2_64(this, APPEND_STATUS_CREATE, nullptr, &calls);
  }
  void OpenEntry(const char* name, Method method) {
    zip_fileinfo info = {};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    const bool deflated = method == Method::kDeflated;
    zipOpenNewFileInZip64(zip_, name, &info, nullptr, 0, nullptr, 0, nullptr,
                          deflated ? Z_DEFLATED : 0, deflated ? kDeflateLevel : 0, 0);
  }
  void Write(const std::string& s) {
    zipWriteInFileInZip(zip_, s.data(), static_cast<unsigned>(s.size()));
  }
  const std::string& Close() {
    zipClose(zip_, nullptr);
    return bytes_;
  }

 private:
  zipFile zip_ = nullptr;
  std::string bytes_;
  std::uint64_t at_ = 0;
};

// Deflated on the second thread, in place, or begun ahead, dropped and begun
// again, an entry is the bytes minizip makes deflating it itself, whatever
// its size about the blocks the worker takes and however it is cut;
// incompressible data also fills the worker's output before its input.
TEST_F(ZipPackageTest, EveryWayOfDeflatingGivesMinizipsOwnBytes) {
  constexpr std::size_t kBlock = DeflateThread::kBlockBytes;
  constexpr std::size_t kAll = kBlock * DeflateThread::kBlocks;
  enum class Way { kThreaded, kInPlace, kAhead };
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, kAll - 1,
                           kAll, kAll + 1, 7 * kBlock + 13}) {
    for (bool noise : {false, true}) {
      const std::string data = noise ? Noise(size) : Markup(size);
      for (std::size_t piece : {std::size_t{1000}, size}) {
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < size; at += piece) pieces.push_back(data.substr(at, piece));
        MinizipPackage reference;
        reference.OpenEntry("mimetype", Method::kStored);
        reference.Write("application/x-test");
        reference.OpenEntry("content.xml", Method::kDeflated);
        for (const std::string& p : pieces) reference.Write(p);
        reference.OpenEntry("end.xml", Method::kDeflated);
        reference.Write("<end/>");
        const std::string expected = reference.Close();

        for (Way way : {Way::kThreaded, Way::kInPlace, Way::kAhead}) {
          SCOPED_TRACE(std::to_string(size) + (noise ? " bytes of noise" : " bytes of markup") +
                       " in pieces of " + std::to_string(piece) + ", way " +
                       std::to_string(static_cast<int>(way)));
          fake_.AddFile("C:\\WORK\\OUT.ZIP");
          ASSERT_EQ(fake_.Open(AsBytes("C:\\WORK\\OUT.ZIP"), platform::OpenMode::kCreate, out_), 0);
          ZipPackage zip(way != Way::kInPlace);
          zip.Open(out_);
          zip.OpenEntry("mimetype", Method::kStored);
          zip.Write("application/x-test");
          if (way == Way::kAhead) {
            zip.OpenEntryAhead("content.xml");
            zip.Write(reinterpret_cast<const unsigned char*>(data.data()), size / 2);
            zip.Write("a guess that came to nothing");
            zip.DropEntry();
            zip.OpenEntryAhead("content.xml");
          } else {
            zip.OpenEntry("content.xml", Method::kDeflated);
          }
          for (const std::string& p : pieces) {
            zip.Write(reinterpret_cast<const unsigned char*>(p.data()), p.size());
          }
          zip.OpenEntry("end.xml", Method::kDeflated);
          zip.Write("<end/>");
          zip.Close();
          fake_.Close(out_);
          ASSERT_EQ(zip.Error(), 0);
          EXPECT_BYTES(Written(), expected);
          EXPECT_EQ(fake_.ScratchCount(), 0);
        }
      }
    }
  }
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

#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "temp_dir.h"

namespace talvo::platform {
namespace {

using talvo::testing::TempDir;

TEST(DosFormOfHostDirectory, Table) {
  const struct {
    std::string host;
    std::string dos;
  } cases[] = {
      {"/", "C:\\"},
      {"/home/ann/notes", "C:\\HOME\\ANN\\NOTES"},
      {"/home/ann/", "C:\\HOME\\ANN"},
      {"/tmp/Mixed.Case-1", "C:\\TMP\\MIXED.CASE-1"},
      {"/caf\xC3\xA9", "C:\\CAF\xC3\xA9"},  // only ASCII letters change
  };
  for (const auto& c : cases) EXPECT_EQ(DosFormOfHostDirectory(c.host), c.dos) << c.host;
}

// A folder with case variants: the working directory is "work", beside a
// "Work" that comes first in byte order, and inside it files that differ
// only in case.
class DosNameMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    for (const char* d : {"work/sub", "Work", "Other"}) dir_.MakeDir(d);
    for (const char* f : {"work/Notes.PCO", "work/notes.pco", "work/REPORT", "work/report",
                          "work/sub/Deep.TXT", "Work/NOTES.PCO"}) {
      dir_.Write(f, "x");
    }
    cwd_ = dir_.At("work");
  }

  TempDir dir_;
  std::string cwd_;
};

TEST_F(DosNameMapping, Table) {
  const std::string work = cwd_;
  const std::string root = dir_.path();
  const std::string dosWork = DosFormOfHostDirectory(cwd_);
  const struct {
    std::string dosName;
    std::string host;
  } cases[] = {
      {"NOTES.PCO", work + "/Notes.PCO"},  // first case variant in byte order
      {"notes.pco", work + "/notes.pco"},  // exact match first
      {"REPORT.", work + "/REPORT"},       // final dot dropped, exact match
      {"Report", work + "/REPORT"},
      {"c:report", work + "/report"},
      {dosWork + "\\NOTES.PCO", work + "/Notes.PCO"},  // "work", not the earlier "Work"
      {"..\\WORK\\REPORT", work + "/REPORT"},
      {"..\\OTHER\\New.WP", root + "/Other/New.WP"},
      {"NEW.WP", work + "/NEW.WP"},  // a new name in the case typed
      {"SUB\\DEEP.TXT", work + "/sub/Deep.TXT"},
      {"sub/deep.txt", work + "/sub/Deep.TXT"},
      {"SUB.\\DEEP.TXT.", work + "/sub/Deep.TXT"},
      {".\\SUB\\\\DEEP.TXT", work + "/sub/Deep.TXT"},
      {"MISSING\\file.wp", work + "/MISSING/file.wp"},
      {"", work},
      {"C:\\", "/"},
      {"C:/", "/"},
      {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..", "/"},
  };
  for (const auto& c : cases) {
    std::string host;
    EXPECT_EQ(HostPathOfDosName(AsBytes(c.dosName), cwd_, host), 0) << c.dosName;
    EXPECT_EQ(host, c.host) << c.dosName;
  }
}

TEST_F(DosNameMapping, NamesThatDenoteNoHostPath) {
  const std::string names[] = {"D:\\X.PCO", "a:x", std::string("X\0Y", 3)};
  for (const std::string& name : names) {
    std::string host = "unchanged";
    EXPECT_EQ(HostPathOfDosName(AsBytes(name), cwd_, host), dos::kPathNotFound) << name;
  }
  // Without a working directory only absolute names mean anything.
  std::string host;
  EXPECT_EQ(HostPathOfDosName(AsBytes("NOTES.PCO"), "", host), dos::kPathNotFound);
  EXPECT_EQ(HostPathOfDosName(AsBytes("C:\\"), "", host), 0);
  EXPECT_EQ(host, "/");
}

TEST(FreeBytesOf, Table) {
  const struct {
    std::uint64_t blocks;
    std::uint64_t size;
    std::int64_t free;
  } cases[] = {
      {0, 4096, 0},
      {10, 0, 0},
      {25, 4096, 102400},
      {524288, 4096, 2147483648},                    // 2 GiB and more count in full
      {20000000, 4096, 81920000000},                 // 77 GiB
      {1ULL << 40, 1ULL << 20, 1LL << 60},           // a product that fits
      {1ULL << 50, 1ULL << 20, 0x7FFFFFFFFFFFFFFF},  // one that would not
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FreeBytesOf(c.blocks, c.size), c.free) << c.blocks << " x " << c.size;
  }
}

}  // namespace
}  // namespace talvo::platform

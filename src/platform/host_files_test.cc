#include "platform/host_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "platform/dos_names.h"
#include "scratch_dir.h"

namespace talvo::platform {
namespace {

using talvo::testing::ScratchDir;

class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    dir_.MakeDir("work/sub");
    dir_.Write("work/Notes.PCO", "outline");
  }

  int OpenAs(const std::string& dosName, OpenMode mode, FileHandle& h) {
    return files_.Open(AsBytes(dosName), mode, h);
  }

  ScratchDir dir_;
  HostFiles files_{dir_.At("work")};
};

TEST_F(HostFilesTest, CreateWriteReadBack) {
  FileHandle h = kNoFile;
  ASSERT_EQ(OpenAs("NOTES.WP", OpenMode::kCreate, h), 0);
  const std::string data("\xFF\x57\x50\x43\x00\x0A\x0D", 7);
  std::size_t written = 0;
  EXPECT_EQ(
      files_.Write(h, reinterpret_cast<const unsigned char*>(data.data()), data.size(), written),
      0);
  EXPECT_EQ(written, data.size());
  EXPECT_EQ(files_.Close(h), 0);
  EXPECT_BYTES(dir_.Read("work/notes.wp"), data);  // a new name is made in lower case

  ASSERT_EQ(OpenAs("notes.wp", OpenMode::kReadWrite, h), 0);
  std::int32_t size = 0;
  EXPECT_EQ(files_.Size(h, size), 0);
  EXPECT_EQ(size, 7);
  unsigned char buf[16] = {};
  std::size_t got = 0;
  EXPECT_EQ(files_.Read(h, buf, sizeof buf, got), 0);  // a short read is no error here
  EXPECT_BYTES(std::string(reinterpret_cast<char*>(buf), got), data);
  EXPECT_EQ(files_.Close(h), 0);

  // Creating an existing file empties it.
  ASSERT_EQ(OpenAs("NOTES.WP", OpenMode::kCreate, h), 0);
  EXPECT_EQ(files_.Close(h), 0);
  EXPECT_EQ(dir_.Read("work/notes.wp"), "");
}

// A scratch file takes bytes, gives them back after Rewind, and has no name
// in the temporary directory from the start.
TEST_F(HostFilesTest, ScratchFileReadsBackAndLeavesNoName) {
  dir_.MakeDir("tmp");
  const char* was = getenv("TMPDIR");
  std::string saved = was != nullptr ? was : "";
  setenv("TMPDIR", dir_.At("tmp").c_str(), 1);
  FileHandle h = kNoFile;
  ASSERT_EQ(files_.OpenScratch(h), 0);
  if (was != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.At("tmp")));
  const std::string data = "notes, twice: notes";
  std::size_t n = 0;
  ASSERT_EQ(files_.Write(h, reinterpret_cast<const unsigned char*>(data.data()), data.size(), n),
            0);
  ASSERT_EQ(files_.Rewind(h), 0);
  unsigned char back[64];
  ASSERT_EQ(files_.Read(h, back, sizeof back, n), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), n), data);
  EXPECT_EQ(files_.Close(h), 0);
  EXPECT_EQ(files_.Rewind(h), dos::kInvalidHandle);
}

TEST_F(HostFilesTest, NoWriteBitIsReadOnlyEvenForRoot) {
  ASSERT_EQ(chmod(dir_.At("work/Notes.PCO").c_str(), 0444), 0);
  FileHandle h = kNoFile;
  EXPECT_EQ(OpenAs("NOTES.PCO", OpenMode::kReadWrite, h), dos::kAccessDenied);
  EXPECT_EQ(h, kNoFile);
  EXPECT_EQ(OpenAs("NOTES.PCO", OpenMode::kCreate, h), dos::kAccessDenied);
  EXPECT_EQ(dir_.Read("work/Notes.PCO"), "outline");
  ASSERT_EQ(OpenAs("NOTES.PCO", OpenMode::kRead, h), 0);
  EXPECT_EQ(files_.Close(h), 0);
}

TEST_F(HostFilesTest, OpenErrorNumbers) {
  const struct {
    const char* name;
    OpenMode mode;
    int error;
  } cases[] = {
      {"MISSING.PCO", OpenMode::kRead, dos::kFileNotFound},
      {"MISSING.PCO", OpenMode::kReadWrite, dos::kFileNotFound},
      {"NODIR\\A.PCO", OpenMode::kRead, dos::kPathNotFound},
      {"NODIR\\A.WP", OpenMode::kCreate, dos::kPathNotFound},
      {"NOTES.PCO\\A.WP", OpenMode::kCreate, dos::kPathNotFound},  // a file as directory
      {"SUB", OpenMode::kRead, dos::kAccessDenied},
      {"SUB.", OpenMode::kReadWrite, dos::kAccessDenied},
      {"SUB", OpenMode::kCreate, dos::kAccessDenied},
      {"C:\\", OpenMode::kRead, dos::kAccessDenied},
      {"D:\\NOTES.PCO", OpenMode::kRead, dos::kPathNotFound},
      {"/proc/version", OpenMode::kCreate, dos::kAccessDenied},  // not writable by anyone
  };
  for (const auto& c : cases) {
    FileHandle h = 99;
    EXPECT_EQ(OpenAs(c.name, c.mode, h), c.error) << c.name;
    EXPECT_EQ(h, kNoFile) << c.name;
  }
}

TEST_F(HostFilesTest, HandlesThatAreNotOpenFiles) {
  unsigned char buf[4] = {'a', 'b', 'c', 'd'};
  std::size_t n = 0;
  std::int32_t size = 0;
  // The console's own descriptors are no files of the program.
  for (FileHandle h : {kNoFile, 0, 1, 2, 4000}) {
    EXPECT_EQ(files_.Read(h, buf, 4, n), dos::kInvalidHandle) << h;
    EXPECT_EQ(files_.Write(h, buf, 4, n), dos::kInvalidHandle) << h;
    EXPECT_EQ(files_.Size(h, size), dos::kInvalidHandle) << h;
    EXPECT_EQ(files_.Close(h), dos::kInvalidHandle) << h;
  }
  FileHandle h = kNoFile;
  ASSERT_EQ(OpenAs("NOTES.PCO", OpenMode::kRead, h), 0);
  EXPECT_EQ(files_.Write(h, buf, 4, n), dos::kAccessDenied);  // opened for reading only
  EXPECT_EQ(files_.Close(h), 0);
  EXPECT_EQ(files_.Close(h), dos::kInvalidHandle);
  EXPECT_EQ(dir_.Read("work/Notes.PCO"), "outline");
}

TEST_F(HostFilesTest, FullDeviceGivesShortWrite) {
  FileHandle h = kNoFile;
  ASSERT_EQ(OpenAs("C:\\DEV\\FULL", OpenMode::kCreate, h), 0);
  const unsigned char buf[100] = {};
  std::size_t written = 99;
  EXPECT_EQ(files_.Write(h, buf, sizeof buf, written), dos::kShortWrite);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(files_.Close(h), 0);
}

TEST_F(HostFilesTest, TooManyOpenFiles) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<FileHandle> handles;
  int err = 0;
  while (err == 0 && handles.size() < 100) {
    FileHandle h = kNoFile;
    err = OpenAs("NOTES.PCO", OpenMode::kRead, h);
    if (err == 0) handles.push_back(h);
  }
  for (FileHandle h : handles) files_.Close(h);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(err, dos::kTooManyOpenFiles);
}

TEST_F(HostFilesTest, SizeOfAHugeFileIsCapped) {
  ASSERT_EQ(truncate(dir_.At("work/Notes.PCO").c_str(), 3LL << 30), 0);  // sparse
  FileHandle h = kNoFile;
  ASSERT_EQ(OpenAs("NOTES.PCO", OpenMode::kRead, h), 0);
  std::int32_t size = 0;
  EXPECT_EQ(files_.Size(h, size), 0);
  EXPECT_EQ(size, 2147483647);
  files_.Close(h);
}

TEST_F(HostFilesTest, OpeningAFifoDoesNotWaitForAWriter) {
  ASSERT_EQ(mkfifo(dir_.At("work/pipe").c_str(), 0644), 0);
  FileHandle h = kNoFile;
  ASSERT_EQ(OpenAs("PIPE", OpenMode::kRead, h), 0);
  unsigned char buf[8];
  std::size_t got = 9;
  EXPECT_EQ(files_.Read(h, buf, sizeof buf, got), 0);
  EXPECT_EQ(got, 0u);
  files_.Close(h);
}

TEST_F(HostFilesTest, DrivesAndDirectories) {
  DirText dir;
  ASSERT_TRUE(files_.CurrentDirectory(0, dir));
  EXPECT_EQ(dir.view(), DosFormOfHostDirectory(dir_.At("work")));
  ASSERT_TRUE(files_.CurrentDirectory(3, dir));
  EXPECT_EQ(dir.view(), DosFormOfHostDirectory(dir_.At("work")));
  ASSERT_TRUE(files_.CurrentDirectory(4, dir));
  EXPECT_EQ(dir.view(), "D:\\");
  ASSERT_TRUE(files_.CurrentDirectory(1, dir));
  EXPECT_EQ(dir.view(), "A:\\");

  EXPECT_GE(files_.DriveFreeBytes(0), 0);
  EXPECT_GE(files_.DriveFreeBytes(3), 0);
  for (int drive : {1, 2, 4, 26}) EXPECT_EQ(files_.DriveFreeBytes(drive), -1) << drive;

  HostFiles nowhere("");
  EXPECT_FALSE(nowhere.CurrentDirectory(0, dir));
  EXPECT_TRUE(nowhere.CurrentDirectory(4, dir));
}

}  // namespace
}  // namespace talvo::platform

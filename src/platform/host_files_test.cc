#include "platform/host_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "platform/dos_names.h"
#include "temp_dir.h"

namespace talvo::platform {
namespace {

using talvo::testing::TempDir;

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

  TempDir dir_;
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
  EXPECT_BYTES(dir_.Read("work/NOTES.WP"), data);  // a new name takes the case typed

  ASSERT_EQ(OpenAs("notes.wp", OpenMode::kReadWrite, h), 0);
  std::int64_t size = 0;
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
  std::int64_t size = 0;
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

TEST_F(HostFilesTest, SizeOfAHugeFileIsItsWholeSize) {
  ASSERT_EQ(truncate(dir_.At("work/Notes.PCO").c_str(), 3LL << 30), 0);  // sparse
  FileHandle h = kNoFile;
  ASSERT_EQ(OpenAs("NOTES.PCO", OpenMode::kRead, h), 0);
  std::int64_t size = 0;
  EXPECT_EQ(files_.Size(h, size), 0);
  EXPECT_EQ(size, 3LL << 30);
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

  EXPECT_GE(files_.FreeBytes(AsBytes("NOTES.WP")), 0);
  EXPECT_GE(files_.FreeBytes(AsBytes("c:\\TMP\\X")), 0);
  for (const char* name : {"A:X", "b:\\X", "D:", "Z:\\"}) {
    EXPECT_EQ(files_.FreeBytes(AsBytes(name)), -1) << name;
  }

  HostFiles nowhere("");
  EXPECT_FALSE(nowhere.CurrentDirectory(0, dir));
  EXPECT_TRUE(nowhere.CurrentDirectory(4, dir));
}

// --- Temporary files that take an output's place.

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

void WriteAll(HostFiles& files, FileHandle h, const std::string& data) {
  std::size_t written = 0;
  ASSERT_EQ(
      files.Write(h, reinterpret_cast<const unsigned char*>(data.data()), data.size(), written), 0);
  ASSERT_EQ(written, data.size());
}

TEST_F(HostFilesTest, TempFileIsHiddenBesideItsTargetUntilCommitted) {
  dir_.Write("work/Old.WP", "old");
  ASSERT_EQ(chmod(dir_.At("work/Old.WP").c_str(), 0604), 0);
  FileHandle h = kNoFile;
  ASSERT_EQ(files_.CreateTempFile(AsBytes("OLD.WP"), h), 0);  // the case variant
  WriteAll(files_, h, "new");
  std::vector<std::string> during = Entries(dir_.At("work"));
  ASSERT_EQ(during.size(), 4u);
  EXPECT_EQ(during[0].rfind(".talvo-", 0), 0u) << during[0];
  EXPECT_EQ(dir_.Read("work/Old.WP"), "old");

  ASSERT_EQ(files_.CommitTempFile(h), 0);
  EXPECT_EQ(Entries(dir_.At("work")), (std::vector<std::string>{"Notes.PCO", "Old.WP", "sub"}));
  EXPECT_EQ(dir_.Read("work/Old.WP"), "new");
  EXPECT_EQ(ModeOf(dir_.At("work/Old.WP")) & 07777, 0604u);  // the bits it replaced

  // A new file gets what the creation mask leaves.
  ASSERT_EQ(files_.CreateTempFile(AsBytes("sub\\Fresh.wp"), h), 0);
  ASSERT_EQ(files_.CommitTempFile(h), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(ModeOf(dir_.At("work/sub/Fresh.wp")) & 07777, 0666 & ~mask);
  EXPECT_EQ(files_.CommitTempFile(h), dos::kInvalidHandle);
}

TEST_F(HostFilesTest, TempFileNotCommittedIsRemoved) {
  dir_.Write("work/out.wp", "keep");
  FileHandle a = kNoFile, b = kNoFile;
  ASSERT_EQ(files_.CreateTempFile(AsBytes("out.wp"), a), 0);
  ASSERT_EQ(files_.CreateTempFile(AsBytes("new.wp"), b), 0);
  WriteAll(files_, a, "partial");
  EXPECT_EQ(files_.Close(b), 0);  // closed or not, it goes
  files_.RemoveTempFiles();
  EXPECT_EQ(Entries(dir_.At("work")), (std::vector<std::string>{"Notes.PCO", "out.wp", "sub"}));
  EXPECT_EQ(dir_.Read("work/out.wp"), "keep");

  // As the termination handler does it.
  ASSERT_EQ(files_.CreateTempFile(AsBytes("out.wp"), a), 0);
  RemoveTempFilesAtSignal();
  EXPECT_EQ(Entries(dir_.At("work")), (std::vector<std::string>{"Notes.PCO", "out.wp", "sub"}));
  files_.RemoveTempFiles();
}

// A scratch file takes bytes, gives them back after Rewind, and has no name
// from the start. It lies beside the output being written, on its disk
// (before any output, in the working folder); the host's temporary folder
// plays no part, even when it is missing.
TEST_F(HostFilesTest, ScratchFileBesideTheOutputReadsBackAndLeavesNoName) {
  const char* was = getenv("TMPDIR");
  std::string saved = was != nullptr ? was : "";
  setenv("TMPDIR", dir_.At("missing").c_str(), 1);
  FileHandle early = kNoFile, out = kNoFile, h = kNoFile;
  ASSERT_EQ(files_.OpenScratch(early), 0);
  ASSERT_EQ(files_.CreateTempFile(AsBytes("SUB\\OUT.WP"), out), 0);
  ASSERT_EQ(files_.OpenScratch(h), 0);
  if (was != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(Entries(dir_.At("work")), (std::vector<std::string>{"Notes.PCO", "sub"}));
  EXPECT_EQ(Entries(dir_.At("work/sub")).size(), 1u);  // the temporary output alone
  struct stat scratch {
  }, folder{};
  ASSERT_EQ(fstat(h, &scratch), 0);
  ASSERT_EQ(stat(dir_.At("work/sub").c_str(), &folder), 0);
  EXPECT_EQ(scratch.st_dev, folder.st_dev);
  EXPECT_EQ(scratch.st_nlink, 0u);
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
  EXPECT_EQ(files_.Close(early), 0);
  files_.RemoveTempFiles();
  EXPECT_TRUE(Entries(dir_.At("work/sub")).empty());
}

// A link stays a link: the file it leads to is replaced, beside itself.
TEST_F(HostFilesTest, TempFileForALinkReplacesTheFileItLeadsTo) {
  dir_.MakeDir("elsewhere");
  dir_.Write("elsewhere/real.wp", "old");
  ASSERT_EQ(symlink("../elsewhere/real.wp", dir_.At("work/link.wp").c_str()), 0);
  ASSERT_EQ(symlink("link.wp", dir_.At("work/chain.wp").c_str()), 0);
  ASSERT_EQ(symlink("../elsewhere/none.wp", dir_.At("work/dangling.wp").c_str()), 0);
  FileHandle h = kNoFile;
  ASSERT_EQ(files_.CreateTempFile(AsBytes("CHAIN.WP"), h), 0);
  WriteAll(files_, h, "new");
  ASSERT_EQ(files_.CommitTempFile(h), 0);
  EXPECT_TRUE(S_ISLNK(ModeOf(dir_.At("work/link.wp"))));
  EXPECT_TRUE(S_ISLNK(ModeOf(dir_.At("work/chain.wp"))));
  EXPECT_EQ(dir_.Read("elsewhere/real.wp"), "new");
  ASSERT_EQ(files_.CreateTempFile(AsBytes("dangling.wp"), h), 0);
  ASSERT_EQ(files_.CommitTempFile(h), 0);
  EXPECT_TRUE(S_ISLNK(ModeOf(dir_.At("work/dangling.wp"))));
  EXPECT_EQ(dir_.Read("elsewhere/none.wp"), "");
  EXPECT_EQ(Entries(dir_.At("elsewhere")), (std::vector<std::string>{"none.wp", "real.wp"}));
}

TEST_F(HostFilesTest, TempFileRefusals) {
  dir_.Write("work/ro.wp", "read-only");
  ASSERT_EQ(chmod(dir_.At("work/ro.wp").c_str(), 0444), 0);
  const struct {
    const char* name;
    int error;
  } cases[] = {
      {"RO.WP", dos::kAccessDenied},       {"SUB", dos::kAccessDenied},
      {"NODIR\\A.WP", dos::kPathNotFound}, {"NOTES.PCO\\A.WP", dos::kPathNotFound},
      {"D:\\A.WP", dos::kPathNotFound},
  };
  for (const auto& c : cases) {
    FileHandle h = 7;
    EXPECT_EQ(files_.CreateTempFile(AsBytes(c.name), h), c.error) << c.name;
    EXPECT_EQ(h, kNoFile);
  }
  EXPECT_EQ(Entries(dir_.At("work")), (std::vector<std::string>{"Notes.PCO", "ro.wp", "sub"}));
}

// Links that loop, or a chain longer than the host follows, are refused as
// the shell refuses them; the links stay as they were and nothing is made.
TEST_F(HostFilesTest, TempFileForALinkLoopIsRefused) {
  ASSERT_EQ(symlink("b.wp", dir_.At("work/a.wp").c_str()), 0);
  ASSERT_EQ(symlink("a.wp", dir_.At("work/b.wp").c_str()), 0);
  ASSERT_EQ(symlink("self.wp", dir_.At("work/self.wp").c_str()), 0);
  // l0 -> l1 -> ... -> l41 -> end.wp: 42 links, two more than the host follows.
  for (int i = 0; i <= 41; ++i) {
    std::string next = i == 41 ? "end.wp" : "l" + std::to_string(i + 1);
    ASSERT_EQ(symlink(next.c_str(), dir_.At("work/sub/l" + std::to_string(i)).c_str()), 0);
  }
  const auto before = Entries(dir_.At("work"));
  const auto beforeSub = Entries(dir_.At("work/sub"));
  for (const char* name : {"A.WP", "SELF.WP", "SUB\\L0"}) {
    FileHandle h = 7;
    EXPECT_EQ(files_.CreateTempFile(AsBytes(name), h), dos::kLinkLoop) << name;
    EXPECT_EQ(h, kNoFile);
  }
  EXPECT_EQ(Entries(dir_.At("work")), before);
  EXPECT_EQ(Entries(dir_.At("work/sub")), beforeSub);
  // Forty links are followed.
  FileHandle h = kNoFile;
  ASSERT_EQ(files_.CreateTempFile(AsBytes("SUB\\L2"), h), 0);
  ASSERT_EQ(files_.CommitTempFile(h), 0);
  EXPECT_EQ(dir_.Read("work/sub/end.wp"), "");
}

// A device cannot be replaced by a rename: it is written itself.
TEST_F(HostFilesTest, TempFileForADeviceIsTheDeviceItself) {
  FileHandle h = kNoFile;
  ASSERT_EQ(files_.CreateTempFile(AsBytes("C:\\DEV\\NULL"), h), 0);
  WriteAll(files_, h, "gone");
  EXPECT_EQ(files_.CommitTempFile(h), 0);
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
  ASSERT_EQ(files_.CreateTempFile(AsBytes("C:\\DEV\\FULL"), h), 0);
  std::size_t written = 0;
  const unsigned char byte = 'x';
  EXPECT_EQ(files_.Write(h, &byte, 1, written), dos::kShortWrite);
  files_.RemoveTempFiles();
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
}

// The free space is that of the output's own folder; a query that fails
// refuses nothing.
TEST_F(HostFilesTest, FreeBytesOfTheFoldersFileSystem) {
  EXPECT_GT(files_.FreeBytes(AsBytes("NEW.WP")), 0);
  EXPECT_EQ(files_.FreeBytes(AsBytes("C:\\PROC\\NEW.WP")), 0);  // a file system of no room
  EXPECT_EQ(files_.FreeBytes(AsBytes("NOWHERE\\NEW.WP")), kUnknownFree);
  ASSERT_EQ(symlink("/proc/version", dir_.At("work/proc.wp").c_str()), 0);
  EXPECT_EQ(files_.FreeBytes(AsBytes("PROC.WP")), 0);  // behind the link
}

}  // namespace
}  // namespace talvo::platform

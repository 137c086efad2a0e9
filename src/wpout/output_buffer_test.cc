#include "wpout/output_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "in_process.h"
#include "pending_output.h"
#include "wpout/document.h"
#include "wpout/footnote_codes.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::Hex;
using testing::RunUntilEnd;
using testing::StartFresh;

constexpr const char* kOut = "C:\\WORK\\OUT.WP";

class OutputBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFresh(fake_);
    fake_.AddFile(kOut);
    ASSERT_EQ(platform::Get().Open(AsBytes(kOut), platform::OpenMode::kCreate, doc_.Output), 0);
  }

  std::string File() const { return fake_.FileData(kOut); }

  // Appends count bytes of a repeating pattern, in pieces of at most 255 as
  // the conversion appends them; returns what it appended.
  std::string AppendPattern(std::size_t count, char first = 'a') {
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
      s += static_cast<char>(first + static_cast<char>(i % 26));
    for (std::size_t at = 0; at < s.size(); at += 255) {
      out_.AppendText(AsBytes(std::string_view(s).substr(at, 255)));
    }
    return s;
  }

  FakePlatform fake_;
  Document doc_;
  OutputBuffer& out_ = doc_.Buffer;
};

TEST_F(OutputBufferTest, FlushIfFullWritesAtSixtyFourKiBPending) {
  std::string first = AppendPattern(65535);
  out_.FlushIfFull();
  EXPECT_EQ(File(), "");
  EXPECT_EQ(out_.FillPosition(), 65536);

  first += AppendPattern(1, 'Z');
  out_.FlushIfFull();
  EXPECT_BYTES(File(), first);
  EXPECT_EQ(out_.FillPosition(), 1);

  out_.AppendText(AsBytes("next"));
  EXPECT_BYTES(testing::PendingOutput(out_), "next");
  out_.FlushAll();
  EXPECT_BYTES(File(), first + "next");
  out_.FlushAll();  // nothing pending: the file stays as it is
  EXPECT_BYTES(File(), first + "next");
}

TEST_F(OutputBufferTest, AppendsPastFifteenThousandStayInOrderAndGoOutInOneWrite) {
  std::string all = AppendPattern(40000);
  EXPECT_EQ(File(), "");
  EXPECT_EQ(out_.FillPosition(), 40001);
  out_.FlushAll();
  EXPECT_BYTES(File(), all);
  EXPECT_EQ(fake_.FileLog().back(), "write 40000");
}

TEST_F(OutputBufferTest, PatchWordStoresLowByteFirstAndLeavesFillPosition) {
  out_.AppendText(AsBytes("abcd"));
  out_.PatchWord(2, 300);
  EXPECT_EQ(out_.FillPosition(), 5);
  out_.FlushAll();
  // Appended, not "a" + Hex(...): GCC 12 at -O3 warns falsely (-Wrestrict)
  // on a literal before a temporary string.
  EXPECT_BYTES(File(), std::string("a").append(Hex("2C 01")) + "d");
}

// Only a paragraph of more than a megabyte makes the buffer write early;
// then an open 5.0 footnote stays behind, whole, and its length is still
// filled in where its start code now lies.
TEST_F(OutputBufferTest, WritingEarlyKeepsAnOpenFootnoteWhole) {
  doc_.Format = OutputFormat::Wp50;
  std::string before = AppendPattern(1000);
  OpenFootnote(doc_);
  std::string note = AppendPattern(100, 'A');
  std::string text = AppendPattern((1 << 20) - 1000 - 20 - 100);  // the area is now full
  EXPECT_EQ(File(), "");
  out_.AppendText(AsBytes("!"));
  EXPECT_BYTES(File(), before);  // only what lies in front of the footnote
  EXPECT_EQ(out_.HeldFrom(), 1);

  CloseFootnote(doc_);
  out_.FlushAll();
  std::uint32_t n = 16 + 100 + static_cast<std::uint32_t>(text.size()) + 1 + 4;
  std::string len = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)};
  std::string start =
      Hex("D6 00") + len + Hex("00 01 00 00 C8") + std::string(10, '\0') + Hex("8D");
  EXPECT_BYTES(File(), before + start + note + text + "!" + len + Hex("00 D6"));
}

// A short write keeps the buffer's order: the bytes that reached the file
// leave the buffer, so a later write adds only the rest.
TEST_F(OutputBufferTest, FailedWritesAreRunTimeErrorsAndLoseNoByte) {
  fake_.AddFile(kOut).limit = 3000;
  ASSERT_EQ(platform::Get().Open(AsBytes(kOut), platform::OpenMode::kCreate, doc_.Output), 0);
  std::string all = AppendPattern(70000);
  EXPECT_EQ(RunUntilEnd([&] { out_.FlushIfFull(); }), 101);
  EXPECT_BYTES(File(), all.substr(0, 3000));

  fake_.AddFile(kOut, all.substr(0, 3000));  // room again, as after freeing space
  out_.FlushAll();
  EXPECT_BYTES(File(), all);

  fake_.AddFile(kOut).writeError = platform::dos::kWriteFault;
  ASSERT_EQ(platform::Get().Open(AsBytes(kOut), platform::OpenMode::kCreate, doc_.Output), 0);
  out_.AppendText(AsBytes("x"));
  EXPECT_EQ(RunUntilEnd([&] { out_.FlushAll(); }), platform::dos::kWriteFault);
}

}  // namespace
}  // namespace talvo

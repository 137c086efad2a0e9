#include "wpout/output_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "in_process.h"
#include "settings/conversion_settings.h"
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
    ASSERT_EQ(platform::Get().Open(AsBytes(kOut), platform::OpenMode::kCreate, gDocument.Output),
              0);
  }

  std::string File() const { return fake_.FileData(kOut); }

  // Appends count bytes of a repeating pattern, in pieces of at most 255 as
  // the conversion appends them; returns what it appended.
  static std::string AppendPattern(std::size_t count, char first = 'a') {
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
      s += static_cast<char>(first + static_cast<char>(i % 26));
    for (std::size_t at = 0; at < s.size(); at += 255) {
      AppendText(AsBytes(std::string_view(s).substr(at, 255)));
    }
    return s;
  }

  // The bytes the emitters append, taken back out of the buffer.
  static std::string Pending() {
    std::string s;
    for (std::int32_t p = 1; p < gOutput.FillPosition; ++p) s += static_cast<char>(PendingByte(p));
    return s;
  }

  FakePlatform fake_;
};

TEST_F(OutputBufferTest, FlushIfFullWritesAtSixtyFourKiBPending) {
  std::string first = AppendPattern(65535);
  FlushIfFull();
  EXPECT_EQ(File(), "");
  EXPECT_EQ(gOutput.FillPosition, 65536);

  first += AppendPattern(1, 'Z');
  FlushIfFull();
  EXPECT_BYTES(File(), first);
  EXPECT_EQ(gOutput.FillPosition, 1);

  AppendText(AsBytes("next"));
  EXPECT_EQ(PendingByte(1), 'n');
  FlushAll();
  EXPECT_BYTES(File(), first + "next");
  FlushAll();  // nothing pending: the file stays as it is
  EXPECT_BYTES(File(), first + "next");
}

TEST_F(OutputBufferTest, AppendsPastFifteenThousandStayInOrderAndGoOutInOneWrite) {
  std::string all = AppendPattern(40000);
  EXPECT_EQ(File(), "");
  EXPECT_EQ(gOutput.FillPosition, 40001);
  FlushAll();
  EXPECT_BYTES(File(), all);
  EXPECT_EQ(fake_.FileLog().back(), "write 40000");
}

TEST_F(OutputBufferTest, PatchWordStoresLowByteFirstAndLeavesFillPosition) {
  AppendText(AsBytes("abcd"));
  PatchWord(2, 300);
  EXPECT_EQ(gOutput.FillPosition, 5);
  FlushAll();
  // Appended, not "a" + Hex(...): GCC 12 at -O3 warns falsely (-Wrestrict)
  // on a literal before a temporary string.
  EXPECT_BYTES(File(), std::string("a").append(Hex("2C 01")) + "d");
}

TEST_F(OutputBufferTest, EmittersWriteTheCodesOfEachVersion) {
  struct Case {
    const char* name;
    bool wp50;
    void (*emit)();
    std::string expected;
  };
  const Case cases[] = {
      {"4.2 double spacing", false, [] { EmitSpacing(2); }, Hex("C1 00 04 C1")},
      {"4.2 single spacing", false, [] { EmitSpacing(1); }, Hex("C1 00 02 C1")},
      {"5.0 double then single spacing", true,
       [] {
         EmitSpacing(2);
         EmitSpacing(1);
       },
       Hex("D0 02 08 00 00 00 00 02 08 00 02 D0 D0 02 08 00 00 00 00 01 08 00 02 D0")},
      {"5.0 centre, then a plain tab", true,
       [] {
         EmitCentre();
         EmitTabs(1);
       },
       Hex("C1 E0 00 00 00 00 00 00 C1 C1 00 00 00 00 00 00 00 C1")},
      {"no tabs for 0 or less", true,
       [] {
         EmitTabs(0);
         EmitTabs(-3);
       },
       ""},
      {"two tabs", true, [] { EmitTabs(2); },
       Hex("C1 00 00 00 00 00 00 00 C1 C1 00 00 00 00 00 00 00 C1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gOutput = OutputBufferState{};
    gSettings.WritingWp50 = c.wp50;
    c.emit();
    EXPECT_BYTES(Pending(), c.expected);
  }
}

// Only a paragraph of more than a megabyte makes the buffer write early;
// then an open 5.0 footnote stays behind, whole, and its length is still
// filled in where its start code now lies.
TEST_F(OutputBufferTest, WritingEarlyKeepsAnOpenFootnoteWhole) {
  gSettings.WritingWp50 = true;
  std::string before = AppendPattern(1000);
  OpenFootnote();
  std::string note = AppendPattern(100, 'A');
  std::string text = AppendPattern((1 << 20) - 1000 - 20 - 100);  // the area is now full
  EXPECT_EQ(File(), "");
  AppendText(AsBytes("!"));
  EXPECT_BYTES(File(), before);  // only what lies in front of the footnote
  EXPECT_EQ(gOutput.HeldFrom, 1);

  CloseFootnote();
  FlushAll();
  std::uint32_t n = 16 + 100 + static_cast<std::uint32_t>(text.size()) + 1 + 4;
  std::string len = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)};
  std::string start =
      Hex("D6 00") + len + Hex("00 00 00 00 C8") + std::string(10, '\0') + Hex("8D");
  EXPECT_BYTES(File(), before + start + note + text + "!" + len + Hex("00 D6"));
}

// A short write keeps the buffer's order: the bytes that reached the file
// leave the buffer, so a later write adds only the rest.
TEST_F(OutputBufferTest, FailedWritesAreRunTimeErrorsAndLoseNoByte) {
  fake_.AddFile(kOut).limit = 3000;
  ASSERT_EQ(platform::Get().Open(AsBytes(kOut), platform::OpenMode::kCreate, gDocument.Output), 0);
  std::string all = AppendPattern(70000);
  EXPECT_EQ(RunUntilEnd(FlushIfFull), 101);
  EXPECT_BYTES(File(), all.substr(0, 3000));

  fake_.AddFile(kOut, all.substr(0, 3000));  // room again, as after freeing space
  FlushAll();
  EXPECT_BYTES(File(), all);

  fake_.AddFile(kOut).writeError = platform::dos::kWriteFault;
  ASSERT_EQ(platform::Get().Open(AsBytes(kOut), platform::OpenMode::kCreate, gDocument.Output), 0);
  AppendText(AsBytes("x"));
  EXPECT_EQ(RunUntilEnd(FlushAll), platform::dos::kWriteFault);
}

}  // namespace
}  // namespace talvo

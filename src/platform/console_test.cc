#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "fake_platform.h"

namespace talvo {
namespace {

using testing::FakePlatform;

std::string Shown(void (*write)(Bytes), const std::string& text) {
  FakePlatform fake;
  platform::Install(&fake);
  write(AsBytes(text));
  return fake.Screen();
}

// A name from the host: well-formed UTF-8 stays, nothing else from 80h up
// reaches the terminal raw, and no C1 control either way.
TEST(ConWriteHostText, KeepsUtf8AndShowsEveryOtherByteHarmlessly) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain name.pco\t", "plain name.pco\t"},
      {"\x1b[2J\x7f\x01", "^[[2J^?^A"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x84", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x84"},
      {"\x9bQ", "<9B>Q"},  // the 8-bit CSI
      {"\xc2\x9b"
       "2J",
       "<C2><9B>2J"},                                      // CSI as a UTF-8 character
      {"\xc2\xa0", "\xc2\xa0"},                            // the first character past the C1 set
      {"\xe9t\xe9", "<E9>t<E9>"},                          // Latin-1, cut sequences
      {"\xc0\xaf \xe0\x80\xaf", "<C0><AF> <E0><80><AF>"},  // overlong forms
      {"\xed\xa0\x80", "<ED><A0><80>"},                    // a surrogate
      {"\xf4\x90\x80\x80", "<F4><90><80><80>"},            // past U+10FFFF
      {"end\xe2\x82", "end<E2><82>"},                      // cut at the end
  };
  for (const auto& c : cases) {
    EXPECT_BYTES(Shown(ConWriteHostText, c.text), c.shown);
  }
}

// DOS text: the bytes from 80h up are code page 437 characters.
TEST(ConWriteDosText, ShowsEightBitBytesAsTheirCharacters) {
  EXPECT_BYTES(Shown(ConWriteDosText, "\x80\x9b\xb0\xe1\xfe\xff"),
               "\xc3\x87\xc2\xa2\xe2\x96\x91\xc3\x9f\xe2\x96\xa0\xc2\xa0");
  EXPECT_BYTES(Shown(ConWriteDosText, "a\x1b]2;x\x07z\x7f\t"), "a^[]2;x^Gz^?\t");
}

}  // namespace
}  // namespace talvo

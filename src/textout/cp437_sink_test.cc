#include "textout/cp437_sink.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bytes_diff.h"

namespace talvo::text {
namespace {

struct StringSink final : events::ByteSink {
  using events::ByteSink::Put;
  void Put(Bytes bytes) override {
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::string text;
};

// A few bytes of the upper half: 82h e acute, 9Ch pound sign, FFh the
// no-break space.
constexpr std::array<char32_t, 128> kUpper = [] {
  std::array<char32_t, 128> upper{};
  upper[0x02] = U'\u00E9';
  upper[0x1C] = U'\u00A3';
  upper[0x7F] = U'\u00A0';
  return upper;
}();

TEST(Cp437Sink, EachCharacterItsByteOrAQuestionMark) {
  struct Case {
    const char* what;
    std::vector<std::string> puts;
    std::string expected;
  } const kCases[] = {
      {"ASCII as it is, line ends too", {"plain text\n"}, "plain text\n"},
      {"characters of the code page", {"caf\xC3\xA9 \xC2\xA3\xC2\xA0!"}, "caf\x82 \x9C\xFF!"},
      {"characters it lacks, of two, three and four bytes",
       {"\xC3\xBF\xE2\x82\xAC\xF0\x9F\x98\x80."},
       "???."},
      {"a character split over two puts", {"a\xC3", "\xA9z"}, "a\x82z"},
      {"a character cut short, a stray byte",
       {"\xC3"
        "a\x80"
        "b"},
       "?a?b"},
      {"a character unfinished at the end", {"x\xE2\x82"}, "x?"},
  };
  for (const Case& c : kCases) {
    StringSink out;
    Cp437Sink sink(out, kUpper.data());
    for (const std::string& p : c.puts) sink.Put(AsBytes(p));
    sink.Finish();
    EXPECT_BYTES(out.text, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace talvo::text

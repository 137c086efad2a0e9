#include "textutil/byte_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {
namespace {

using namespace std::string_view_literals;

using MarkFunction = void (*)(const ByteSet&, const unsigned char*, std::size_t, std::size_t,
                              std::uint64_t*);

struct Path {
  const char* name;
  MarkFunction mark;
};

// The machine's path (SSE2 where there is one) and the portable one.
const Path kPaths[] = {{"MarkBytes", MarkBytes}, {"MarkBytesPortable", MarkBytesPortable}};

// Readable bytes behind the run: none, and enough for the last sixteen to
// be read whole.
constexpr std::size_t kBehind[] = {0, 15};

// The flags of text as a string of '.' and '^', one for each byte. The bytes
// lie in a buffer of exactly their length and behind more, which may be
// read, so that a sanitizer sees any read outside them; those behind are in
// the set, so that a flag taken from them shows. The flag words start out
// dirty.
std::string Flags(MarkFunction mark, const ByteSet& set, std::string_view text,
                  std::size_t behind) {
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.resize(text.size() + behind, 0x01);
  std::vector<std::uint64_t> marks(MarkWords(text.size()) + 1, ~std::uint64_t{0});
  mark(set, bytes.data(), text.size(), bytes.size(), marks.data());
  std::string flags;
  for (std::size_t k = 0; k < text.size(); ++k)
    flags += (marks[k / 64] >> (k % 64) & 1) ? '^' : '.';
  if (!text.empty() && text.size() % 64 != 0) {
    EXPECT_EQ(marks[text.size() / 64] >> (text.size() % 64), 0u) << "bits behind the run";
  }
  return flags;
}

ByteSet SetOf(std::string_view others) {
  return MakeByteSet(reinterpret_cast<const unsigned char*>(others.data()), others.size());
}

struct Case {
  const char* name;
  std::string_view others;
  std::string_view text;
  std::string_view flags;
};

TEST(MarkBytes, Table) {
  const Case cases[] = {
      {"empty run", "-@", "", ""},
      {"the range ends: 1F, 20, 7F, 80, FF, 00", "-@", "\x1F\x20\x7F\x80\xFF\x00"sv, "^..^^^"},
      {"two others", "-@", "a-b@c\\", ".^.^.."},
      {"four others", "-@~^", "~x^y-z@", "^.^.^.^"},
      {"no others", "", "-@a\t", "...^"},
      {"short run, flag last", "-@", "abcdefghijklmn-", "..............^"},
      {"sixteen bytes, flags at both ends", "-@",
       "\xF4"
       "bcdefghijklmno\xF5",
       "^..............^"},
      {"seventeen bytes: the tail overlaps", "-@", "abcdefghijklmnop-", "................^"},
  };
  for (const Path& path : kPaths) {
    for (std::size_t behind : kBehind) {
      for (const Case& c : cases) {
        EXPECT_EQ(Flags(path.mark, SetOf(c.others), c.text, behind), c.flags)
            << path.name << ", " << behind << " behind: " << c.name;
      }
    }
  }
}

// Flags at both sides of each sixteen-byte and each word boundary, and at
// the ends, in one run: none is lost where the pieces meet.
TEST(MarkBytes, AcrossBoundaries) {
  const std::size_t places[] = {0, 15, 16, 31, 32, 47, 48, 63, 64, 65, 127, 128, 129};
  std::string text(130, 'a');
  std::string expected(130, '.');
  for (std::size_t place : places) {
    text[place] = place % 2 == 0 ? '@' : '\xFA';
    expected[place] = '^';
  }
  for (const Path& path : kPaths) {
    for (std::size_t behind : kBehind) {
      EXPECT_EQ(Flags(path.mark, SetOf("-@"), text, behind), expected)
          << path.name << ", " << behind << " behind";
    }
  }
}

// Every byte value at every place of runs of every length up to three words,
// against the definition.
TEST(MarkBytes, EveryByteAtEveryPlace) {
  const ByteSet set = SetOf("-@~^");
  for (const Path& path : kPaths) {
    for (std::size_t n = 1; n <= 3 * 64; ++n) {
      const std::size_t behind = kBehind[n % 2];
      for (int value = 0; value < 256; ++value) {
        const auto c = static_cast<unsigned char>(value);
        const bool in = c < 0x20 || c >= 0x80 || c == '-' || c == '@' || c == '~' || c == '^';
        const std::size_t place = (n * 37 + static_cast<std::size_t>(value)) % n;
        std::string text(n, 'a');
        text[place] = static_cast<char>(c);
        std::string expected(n, '.');
        if (in) expected[place] = '^';
        ASSERT_EQ(Flags(path.mark, set, text, behind), expected)
            << path.name << ": byte " << value << " at " << place << " of " << n << ", " << behind
            << " behind";
      }
    }
  }
}

// Every byte value at every place of runs up to three sixteens and more,
// with a plain byte or another stopping byte behind: the span ends at the
// first byte that stops it, against the definition.
TEST(Spans, EndAtTheFirstStoppingByte) {
  for (std::size_t n = 0; n <= 50; ++n) {
    for (int value = 0; value < 256; ++value) {
      const auto c = static_cast<unsigned char>(value);
      const std::size_t place = n == 0 ? 0 : (n * 37 + static_cast<std::size_t>(value)) % n;
      std::string text(n, 'a');
      if (n > 0) text[place] = static_cast<char>(c);
      text += "<\x01";  // behind the run: never looked at
      const auto* p = reinterpret_cast<const unsigned char*>(text.data());
      const bool printable = c >= 0x20 && c < 0x7F;
      ASSERT_EQ(PrintableAsciiSpan(p, n), n == 0 || printable ? n : place)
          << "byte " << value << " at " << place << " of " << n;
    }
  }
}

// Runs of every length up to past the word copies: exactly the run is
// copied, and nothing in front of it or behind it is written.
TEST(Spans, CopyBytesCopiesTheRunAlone) {
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string from;
    for (std::size_t k = 0; k < n; ++k) from += static_cast<char>('a' + k % 26);
    std::string out(n + 4, '.');
    CopyBytes(reinterpret_cast<unsigned char*>(out.data()) + 2,
              reinterpret_cast<const unsigned char*>(from.data()), n);
    ASSERT_EQ(out, ".." + from + "..") << n << " bytes";
  }
}

// The copy that stops at a listed byte or a second blank, by both paths and
// with bytes behind the run that may be read: every listed byte and a blank
// pair at every place of runs up to three sixteens and more, with and
// without a blank in front; the plain bytes in front of the stop are
// copied, and nothing outside the readable bytes is read.
TEST(Spans, CopyPlainStopsAtAListedByteOrTheSecondOfAPair) {
  using Copy = std::size_t (*)(const ByteList&, unsigned char, bool, const unsigned char*,
                               std::size_t, unsigned char*, std::size_t);
  const Copy paths[] = {
      [](const ByteList& l, unsigned char c, bool b, const unsigned char* p, std::size_t n,
         unsigned char* o, std::size_t r) { return CopyPlainSpan(l, c, b, p, n, o, r); },
      [](const ByteList& l, unsigned char c, bool b, const unsigned char* p, std::size_t n,
         unsigned char* o, std::size_t) { return CopyPlainSpanPortable(l, c, b, p, n, o); },
  };
  static constexpr unsigned char kListed[] = {'&', '<', '>', '"', '\''};
  const ByteList list = MakeByteList(kListed, std::size(kListed));
  for (Copy copy : paths) {
    for (std::size_t behind : {std::size_t{0}, std::size_t{16}}) {
      for (std::size_t n = 1; n <= 50; ++n) {
        for (std::string_view stop : {"&"sv, "<"sv, ">"sv, "\""sv, "'"sv, "  "sv, " "sv}) {
          for (std::size_t place = 0; place + stop.size() <= n; ++place) {
            for (bool before : {false, true}) {
              std::string text(n, 'a');
              text.replace(place, stop.size(), stop);
              // Behind the run, bytes that would stop it.
              std::vector<unsigned char> bytes(text.begin(), text.end());
              bytes.resize(n + behind, behind % 2 == 0 ? '&' : ' ');
              std::vector<unsigned char> out(n + kCopySlack, 0xEE);
              const std::size_t got =
                  copy(list, ' ', before, bytes.data(), n, out.data(), n + behind);
              // A lone blank stops only right behind the blank in front.
              std::size_t expected = stop == " "sv ? (before && place == 0 ? 0 : n) : place;
              if (stop == "  "sv) expected = before && place == 0 ? 0 : place + 1;
              ASSERT_EQ(got, expected) << "\"" << text << "\" before " << before;
              ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(got)),
                        text.substr(0, got));
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace talvo

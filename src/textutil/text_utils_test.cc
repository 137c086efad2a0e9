#include "textutil/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bytes_diff.h"
#include "textutil/counted_string.h"

namespace talvo {
namespace {

using namespace std::string_view_literals;

// A string whose storage behind its length holds `behind`, to show that no
// routine reads past the length.
template <std::size_t N>
CountedString<N> WithBehind(std::string_view text, std::string_view behind) {
  CountedString<N> s;
  s.Assign(std::string(text) + std::string(behind));
  s.SetLength(text.size());
  return s;
}

struct ReplaceCase {
  const char* name;
  std::string_view text;
  std::string_view behind;
  std::string_view find;
  std::string_view repl;
  int maxLen;
  std::string_view expected;
  bool ok;
};

TEST(ReplaceAll, Table) {
  const ReplaceCase cases[] = {
      {"resumes behind the insert", "a--b---c", "", "--", "\x01\x01", 255,
       "a\x01\x01"
       "b\x01\x01-c",
       true},
      {"three hyphens match only at 1", "---", "", "--", "=", 255, "=-", true},
      {"repl holding find does not loop", "a-b-", "", "-", "--", 255, "a--b--", true},
      {"repl ending in find does not loop", "--", "", "-", "x-", 255, "x-x-", true},
      {"failed candidate moves on by one", "---x", "", "--x", "R", 255, "-R", true},
      {"shrinks to nothing", "----", "", "--", "", 255, "", true},
      {"shrinks in the middle", "a--b--c", "", "--", "", 255, "abc", true},
      {"raw bytes", "\xFF\x00\xFF"sv, "", "\x00"sv, "\x80\x80", 255, "\xFF\x80\x80\xFF", true},
      {"no occurrence", "abc", "", "x", "yy", 255, "abc", true},
      {"empty string", "", "", "-", "==", 255, "", true},
      {"find longer than the string", "ab", "", "abc", "x", 255, "ab", true},
      {"empty find changes nothing", "abc", "", "", "x", 255, "abc", true},
      {"partial match at the end", "ab-", "x", "-x", "==", 255, "ab-", true},
      {"partial three-byte match at the end", "ab--", "-", "---", "=", 255, "ab--", true},
      {"first byte of find at the end", "ab-", "-", "--", "", 255, "ab-", true},
      {"growth up to maxLen is allowed", "a-b", "", "-", "<>", 4, "a<>b", true},
      {"refusal keeps earlier, leaves later", "a-b-c-", "", "-", "<>", 7, "a<>b-c-", false},
      {"refused at the first", "a-b", "", "-", "<>", 3, "a-b", false},
      {"same length ignores maxLen", "a-b-c", "", "-", "+", 2, "a+b+c", true},
      {"shrinking ignores maxLen", "a--b--c", "", "--", "-", 2, "a-b-c", true},
      {"string already past maxLen may not grow", "a-b", "", "-", "==", 2, "a-b", false},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Str255 s = WithBehind<255>(c.text, c.behind);
    bool ok = !c.ok;
    ReplaceAll(s, AsBytes(c.find), AsBytes(c.repl), ok, static_cast<std::uint8_t>(c.maxLen));
    EXPECT_BYTES(s.view(), c.expected);
    EXPECT_EQ(ok, c.ok);
  }
}

// The growth limit is the smaller of maxLen and the string's own capacity,
// for strings of any capacity seen through their TextRef.
TEST(ReplaceAll, NeverGrowsPastCapacity) {
  bool ok = false;
  CountedString<6> fits("ab-c");
  EXPECT_EQ(fits.ref().capacity, 6);
  ReplaceAll(fits, AsBytes("-"), AsBytes("123"), ok, 255);
  EXPECT_BYTES(fits.view(), "ab123c");
  EXPECT_TRUE(ok);

  CountedString<6> tight("ab-c-");
  ReplaceAll(tight, AsBytes("-"), AsBytes("12"), ok, 255);
  EXPECT_BYTES(tight.view(), "ab12c-");
  EXPECT_FALSE(ok);

  CountedString<1> one("-");
  ReplaceAll(one, AsBytes("-"), AsBytes("=="), ok, 255);
  EXPECT_BYTES(one.view(), "-");
  EXPECT_FALSE(ok);
  ReplaceAll(one, AsBytes("-"), AsBytes("="), ok, 0);
  EXPECT_BYTES(one.view(), "=");
  EXPECT_TRUE(ok);
}

// A line may hold more than 255 characters once codes are inserted: it may
// still shrink, but never grow, since maxLen is at most 255.
TEST(ReplaceAll, LongStorage) {
  bool ok = false;
  const std::string text = std::string(300, 'a') + "--";
  CountedString<1024> line(text);
  ReplaceAll(line, AsBytes("--"), AsBytes("="), ok, 255);
  EXPECT_TRUE(ok);
  EXPECT_BYTES(line.view(), std::string(300, 'a') + "=");
  ReplaceAll(line, AsBytes("="), AsBytes("=="), ok, 255);
  EXPECT_FALSE(ok);
  EXPECT_EQ(line.size(), 301u);

  // A find longer than 255 characters is compared in full, not by its start.
  std::string find = std::string(256, 'a') + "c";
  ReplaceAll(line, AsBytes(find), AsBytes(""), ok, 255);
  EXPECT_TRUE(ok);
  EXPECT_EQ(line.size(), 301u);
}

// find and repl may be views into the string being changed.
TEST(ReplaceAll, FindAndReplInsideTheString) {
  Str255 s("a-b-=");
  bool ok = false;
  ReplaceAll(s, s.bytes().subspan(1, 1), s.bytes().subspan(4, 1), ok, 255);
  EXPECT_TRUE(ok);
  EXPECT_BYTES(s.view(), "a=b==");
}

struct PosCase {
  std::string_view text;
  char ch;
  int skip;
  int expected;
};

TEST(CharPosAfter, Table) {
  const PosCase cases[] = {
      {"abc", 'c', 0, 3},       {"abc", 'x', 0, 0},      {"", 'a', 0, 0},     {"abca", 'a', 4, 0},
      {"abca", 'a', 9, 0},      {"abxc", 'x', 3, 0},     {"abxc", 'x', 2, 3}, {"axbx", 'x', 2, 4},
      {"x\xFFy", '\xFF', 0, 2}, {"\x00z"sv, '\0', 0, 1}, {"abca", 'a', 3, 4},
  };
  for (const PosCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" skip " << c.skip);
    unsigned char ch = static_cast<unsigned char>(c.ch);
    EXPECT_EQ(CharPosAfter(ch, AsBytes(c.text), c.skip), c.expected);
    if (c.skip == 0) {
      EXPECT_EQ(CharPos(ch, AsBytes(c.text)), c.expected);
    }
  }
}

enum class Strip { Leading, Trailing };

struct StripCase {
  Strip which;
  char ch;
  std::string_view text;
  std::string_view expected;
  int removed;  // what StripLeadingCharCount returns
};

TEST(StripChar, Table) {
  const StripCase cases[] = {
      {Strip::Leading, ' ', "   ", "", 3},        {Strip::Leading, ' ', "a  ", "a  ", 0},
      {Strip::Leading, ' ', "  a b", "a b", 2},   {Strip::Leading, '\t', "\t\t\tword", "word", 3},
      {Strip::Leading, ' ', "\t a", "\t a", 0},   {Strip::Leading, ' ', "", "", 0},
      {Strip::Trailing, ' ', "ab  ", "ab", 0},    {Strip::Trailing, ' ', "  ", "", 0},
      {Strip::Trailing, ' ', " a b ", " a b", 0}, {Strip::Trailing, ' ', "a \t", "a \t", 0},
      {Strip::Trailing, ' ', "", "", 0},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    unsigned char ch = static_cast<unsigned char>(c.ch);
    Str255 s(c.text);
    if (c.which == Strip::Leading) {
      EXPECT_EQ(StripLeadingCharCount(s, ch), c.removed);
      Str255 plain(c.text);
      StripLeadingChar(plain, ch);
      EXPECT_BYTES(plain.view(), c.expected);
    } else {
      StripTrailingChar(s, ch);
    }
    EXPECT_BYTES(s.view(), c.expected);
  }
}

struct EditCase {
  std::string_view text;
  std::string_view expected;
};

TEST(DeleteThroughChar, Table) {
  const EditCase cases[] = {
      {"A:NAME.PCO", "NAME.PCO"},
      {"NAME.PCO", "NAME.PCO"},
      {"A:", ""},
      {":", ""},
      {"a:b:c", "b:c"},
      {"", ""},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.text);
    Str255 s(c.text);
    DeleteThroughChar(s, ':');
    EXPECT_BYTES(s.view(), c.expected);
  }
}

TEST(ClearIfBlank, Table) {
  const EditCase cases[] = {
      {" ", ""}, {"   ", ""}, {" \t", " \t"}, {"\t", "\t"}, {" a ", " a "}, {"", ""},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.text);
    Str255 s(c.text);
    ClearIfBlank(s);
    EXPECT_BYTES(s.view(), c.expected);
  }
}

TEST(ReplaceChar, Table) {
  struct Case {
    std::string_view text;
    char from, to;
    std::string_view expected;
  };
  const Case cases[] = {
      {"a-b-", '-', '-', "a-b-"},
      {"a-b-", '-', '=', "a=b="},
      {"\x00x\x00"sv, '\0', '\xFF', "\xFFx\xFF"},
      {"", 'a', 'b', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Str255 s(c.text);
    ReplaceChar(s, static_cast<unsigned char>(c.from), static_cast<unsigned char>(c.to));
    EXPECT_BYTES(s.view(), c.expected);
  }
}

TEST(UpperCaseAscii, OnlyLettersAToZ) {
  Str255 s(
      "\x60"
      "az\x7B"
      "AZ@[\x80\xE1\xFF");
  UpperCaseAscii(s);
  EXPECT_BYTES(s.view(), testing::Hex("60 41 5A 7B 41 5A 40 5B 80 E1 FF"));

  for (int b = 0; b < 256; ++b) {
    Str255 one;
    one.Append(static_cast<unsigned char>(b));
    UpperCaseAscii(one);
    int expected = b >= 0x61 && b <= 0x7A ? b - 0x20 : b;
    EXPECT_EQ(one.At(1), expected) << "byte " << b;
  }
}

TEST(RepeatChar, Counts) {
  EXPECT_TRUE(RepeatChar(0, '-').empty());
  EXPECT_BYTES(RepeatChar(3, '\0').view(), "\0\0\0"sv);
  EXPECT_BYTES(RepeatChar(255, '\xFF').view(), std::string(255, '\xFF'));
  EXPECT_EQ(RepeatChar(300, '-').size(), 255u);
}

TEST(FirstPosOfAny, Table) {
  struct Case {
    std::string_view chars;
    std::string_view text;
    int expected;
  };
  const Case cases[] = {
      {"\xBE\xBF", "xy\xBEuvwz\xBF", 3},
      {"\xBF\xBE", "xy\xBEuvwz\xBF", 3},
      {"\xBE\xBF", "abcdefg", 0},
      {"", "abc", 0},
      {"a", "", 0},
      {"cxa", "abc", 1},
      {"\0"sv, "ab\0"sv, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FirstPosOfAny(AsBytes(c.chars), AsBytes(c.text)), c.expected);
  }
}

TEST(BytesEqual, Table) {
  struct Case {
    std::string_view a, b;
    int count;
    bool expected;
  };
  const Case cases[] = {
      {".HEADING", ".HEAD", 5, true}, {".HEAd", ".HEAD", 5, false}, {".HEAX", ".HEAD", 4, true},
      {"XHEAD", ".HEAD", 5, false},   {"\xFF", "\x7F", 1, false},   {"\0a"sv, "\0a"sv, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(BytesEqual(AsBytes(c.a).data(), AsBytes(c.b).data(), c.count), c.expected);
  }
}

// The capacity cut is the type's job: no operation writes past it.
TEST(CountedString, CutAtCapacity) {
  enum class Op { Assign, Append, AppendChar, Insert, Delete };
  struct Case {
    const char* name;
    std::string_view start;
    Op op;
    std::size_t pos, count;
    std::string_view arg;
    std::string_view expected;
  };
  const Case cases[] = {
      {"assign fits", "", Op::Assign, 0, 0, "abcdef", "abcdef"},
      {"assign is cut", "xy", Op::Assign, 0, 0, "abcdefgh", "abcdef"},
      {"assign empty", "xy", Op::Assign, 0, 0, "", ""},
      {"append fills", "abc", Op::Append, 0, 0, "def", "abcdef"},
      {"append is cut", "abcd", Op::Append, 0, 0, "efgh", "abcdef"},
      {"append to full", "abcdef", Op::Append, 0, 0, "g", "abcdef"},
      {"append char to full", "abcdef", Op::AppendChar, 0, 0, "g", "abcdef"},
      {"append char", "abcde", Op::AppendChar, 0, 0, "f", "abcdef"},
      {"insert at the front", "abcd", Op::Insert, 1, 0, "XY", "XYabcd"},
      {"insert cuts the tail", "abcd", Op::Insert, 2, 0, "XYZ", "aXYZbc"},
      {"insert cuts itself", "abcd", Op::Insert, 4, 0, "XYZ", "abcXYZ"},
      {"insert at size+1 appends", "abcd", Op::Insert, 5, 0, "XYZ", "abcdXY"},
      {"insert past the end appends", "abc", Op::Insert, 9, 0, "X", "abcX"},
      {"insert at 0 inserts at 1", "abc", Op::Insert, 0, 0, "X", "Xabc"},
      {"insert into full", "abcdef", Op::Insert, 3, 0, "X", "abXcde"},
      {"insert behind full", "abcdef", Op::Insert, 7, 0, "X", "abcdef"},
      {"delete inside", "abcdef", Op::Delete, 2, 2, "", "adef"},
      {"delete clamped to the end", "abcdef", Op::Delete, 5, 10, "", "abcd"},
      {"delete the last", "abcdef", Op::Delete, 6, 1, "", "abcde"},
      {"delete past the end", "abc", Op::Delete, 4, 1, "", "abc"},
      {"delete at 0", "abc", Op::Delete, 0, 1, "", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The byte behind the storage shows any write past the capacity.
    struct {
      CountedString<6> s;
      unsigned char guard = 0xA5;
    } box;
    box.s.Assign(c.start);
    switch (c.op) {
      case Op::Assign:
        box.s.Assign(c.arg);
        break;
      case Op::Append:
        box.s.Append(AsBytes(c.arg));
        break;
      case Op::AppendChar:
        box.s.Append(static_cast<unsigned char>(c.arg[0]));
        break;
      case Op::Insert:
        box.s.Insert(c.pos, AsBytes(c.arg));
        break;
      case Op::Delete:
        box.s.Delete(c.pos, c.count);
        break;
    }
    EXPECT_BYTES(box.s.view(), c.expected);
    EXPECT_EQ(box.guard, 0xA5);
  }
}

// Routines reach any capacity through its TextRef, and see only the length.
TEST(CountedString, TextRefViews) {
  CountedString<3> small("  a");
  TextRef r = small;
  EXPECT_EQ(r.capacity, 3);
  EXPECT_EQ(r.size(), 3u);
  StripLeadingChar(r, ' ');
  EXPECT_BYTES(small.view(), "a");

  const std::string text = std::string(600, ' ') + "x  ";
  CountedString<1024> big(text);
  EXPECT_EQ(big.ref().capacity, 1024);
  StripTrailingChar(big, ' ');
  EXPECT_EQ(StripLeadingCharCount(big, ' '), 600);
  EXPECT_BYTES(big.view(), "x");

  CountedString<4> cut(std::string_view("abcdef"));
  EXPECT_BYTES(cut.view(), "abcd");
  EXPECT_EQ(cut, CountedString<4>("abcd"));
}

}  // namespace
}  // namespace talvo

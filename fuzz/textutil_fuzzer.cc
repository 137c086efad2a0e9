// Fuzzes the text utilities and the counted string: each routine's result is
// checked against a plain std::string version of the same rule. The input is:
// a byte choosing the capacity, maxLen, a byte giving the lengths of find and
// repl, a character, a skip, a second character, then find, repl and the text.
// The storage behind the text holds find over and over, so a partial match
// at the end would complete only by reading past the length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textutil/counted_string.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"

namespace {

using talvo::AsBytes;
using talvo::CountedString;

// Aborting, unlike assert, also works in builds that define NDEBUG, and a fuzzer records the abort
// as a crash together with its input.
void Check(bool ok) {
  if (!ok) std::abort();
}

// The fields serve several checks at once: skip is a search start, an insert or delete position, a
// repeat count and the choice of a changed byte. find is never empty.
struct Input {
  std::size_t maxLen = 0;
  unsigned char ch = 0;
  unsigned char to = 0;
  std::size_t skip = 0;
  std::string find, repl, text;
};

// A 1-based position from a std::string index.
int Pos(std::size_t at) {
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// The rule of ReplaceAll, written over std::string.
std::string ReferenceReplaceAll(std::string s, const std::string& find, const std::string& repl,
                                std::size_t limit, bool& ok) {
  ok = true;
  std::size_t from = 0;
  for (;;) {
    // The search resumes behind each replacement, so a repl that contains find is not replaced
    // again. An empty find with an empty repl would never advance.
    std::size_t p = s.find(find, from);
    if (p == std::string::npos) return s;
    // Only growth is held to the limit; an equal or shorter repl goes in even when the text is
    // already past it. Replacements made before a refusal stay: "aa" with "a" to "bb" and limit 3
    // becomes "bba", then 3 - 1 + 2 = 4 is refused.
    if (repl.size() > find.size() && s.size() - find.size() + repl.size() > limit) {
      ok = false;
      return s;
    }
    s.replace(p, find.size(), repl);
    from = p + repl.size();
  }
}

bool ReferenceParse(std::string t, std::int32_t& value) {
  std::size_t first = t.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  t.erase(0, first);
  bool negative = t[0] == '-';
  if (t[0] == '+' || t[0] == '-') t.erase(0, 1);
  bool hex = !t.empty() && t[0] == '$';
  if (hex) t.erase(0, 1);
  // Refuses a bare sign or "$", a second sign and trailing blanks. It also keeps out zero bytes,
  // so strtoll below sees the whole string.
  if (t.empty() ||
      t.find_first_not_of(hex ? "0123456789ABCDEFabcdef" : "0123456789") != std::string::npos) {
    return false;
  }
  // Leading zeros must not count against the digit limit, but one digit has to stay: "0007" gives
  // "7", and "000" gives "0" through size - 1.
  t.erase(0, std::min(t.find_first_not_of('0'), t.size() - 1));
  // At most 8 hex or 10 decimal digits fit a long long easily, so the range test after the sign is
  // exact: "-$80000000" passes as INT32_MIN, "$FFFFFFFF" is refused.
  if (t.size() > (hex ? 8u : 10u)) return false;
  long long v = std::strtoll(t.c_str(), nullptr, hex ? 16 : 10);
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// A counted string holding text, with find repeated in the storage behind.
template <std::size_t N>
CountedString<N> Make(const std::string& text, const std::string& find) {
  CountedString<N> s;
  // The whole storage is filled before the text goes over its start. With N = 6, find "ab" and
  // text "xya" it holds "xyabab", where "ab" at the third byte is a match only for code that reads
  // past length 3.
  for (std::size_t i = 0; i < N; ++i)
    s.data()[i] = static_cast<unsigned char>(find[i % find.size()]);
  std::size_t n = std::min(text.size(), N);
  std::memcpy(s.data(), text.data(), n);
  s.SetLength(n);
  return s;
}

template <std::size_t N>
void CheckReplaceAll(const Input& in) {
  CountedString<N> s = Make<N>(in.text, in.find);
  const std::string before = std::string(s.view());
  const std::size_t limit = std::min(in.maxLen, N);
  bool refOk = false;
  std::string expected = ReferenceReplaceAll(before, in.find, in.repl, limit, refOk);

  // Starts as the opposite of the expected answer, so a ReplaceAll that leaves ok unset fails the
  // check.
  bool ok = !refOk;
  talvo::ReplaceAll(s, AsBytes(in.find), AsBytes(in.repl), ok,
                    static_cast<std::uint8_t>(in.maxLen));
  Check(s.view() == expected);
  Check(ok == refOk);
  Check(s.size() <= N);
  bool grows = in.repl.size() > in.find.size();
  // The text may be longer than limit from the start, so the bound holds only if a replacement
  // really made it grow.
  if (grows && s.size() > before.size()) Check(s.size() <= limit);
  // A refusal leaves an occurrence in place whose replacement would not fit.
  if (!ok) {
    Check(grows);
    Check(s.size() + in.repl.size() - in.find.size() > limit);
    Check(s.view().find(in.find) != std::string::npos);
  }
}

template <std::size_t N>
void CheckSearches(const Input& in) {
  CountedString<N> s = Make<N>(in.text, in.find);
  const std::string t(s.view());
  const int skip = static_cast<int>(in.skip);

  // The result counts from the start of the text, not from the skip: 'a' in "abca" with skip 1 is
  // at 4.
  std::size_t at =
      in.skip < t.size() ? t.find(static_cast<char>(in.ch), in.skip) : std::string::npos;
  Check(talvo::CharPosAfter(in.ch, s, skip) == Pos(at));
  at = t.find(static_cast<char>(in.ch));
  Check(talvo::CharPos(in.ch, s) == Pos(at));
  at = t.find_first_of(in.find);
  Check(talvo::FirstPosOfAny(AsBytes(in.find), s) == Pos(at));

  if (!t.empty()) {
    // Equal up to count exactly when the one changed byte lies beyond it.
    std::string other = t;
    // Flipping the low bit guarantees a difference at one index. With 5 characters and skip 7 that
    // index is 2: a count of 2 must compare equal, a count of 3 must not.
    std::size_t changed = in.skip % t.size();
    other[changed] = static_cast<char>(other[changed] ^ 0x01);
    int count = 1 + static_cast<int>(in.maxLen % t.size());
    Check(talvo::BytesEqual(s.data(), AsBytes(other).data(), count) ==
          (changed >= static_cast<std::size_t>(count)));
  }

  std::int32_t value = 0, refValue = 0;
  bool parsed = talvo::ParseInteger(s, value);
  Check(parsed == ReferenceParse(t, refValue));
  if (parsed) Check(value == refValue);
}

// Each routine edits in place, so s is made anew before every one, while t keeps the text as cut
// to N for the expected results.
template <std::size_t N>
void CheckEdits(const Input& in) {
  const char ch = static_cast<char>(in.ch);
  const std::string t(Make<N>(in.text, in.find).view());

  CountedString<N> s = Make<N>(in.text, in.find);
  int removed = talvo::StripLeadingCharCount(s, in.ch);
  // When the text is nothing but ch the search gives npos, and min turns that into the full
  // length: everything is removed and counted.
  std::size_t keep = std::min(t.find_first_not_of(ch), t.size());
  Check(removed == static_cast<int>(keep) && s.view() == t.substr(keep));

  s = Make<N>(in.text, in.find);
  talvo::StripTrailingChar(s, in.ch);
  std::size_t last = t.find_last_not_of(ch);
  Check(s.view() == (last == std::string::npos ? std::string() : t.substr(0, last + 1)));

  s = Make<N>(in.text, in.find);
  talvo::DeleteThroughChar(s, in.ch);
  // Only the first occurrence counts, and ch may be any byte: "a:b:c" with ':' leaves "b:c".
  // Without one the text stays whole.
  std::size_t colon = t.find(ch);
  Check(s.view() == (colon == std::string::npos ? t : t.substr(colon + 1)));

  s = Make<N>(in.text, in.find);
  talvo::ClearIfBlank(s);
  // Blank means spaces only; a text with a tab in it is kept.
  bool blank = !t.empty() && t.find_first_not_of(' ') == std::string::npos;
  Check(s.view() == (blank ? std::string() : t));

  s = Make<N>(in.text, in.find);
  talvo::UpperCaseAscii(s);
  std::string upper = t;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  Check(s.view() == upper);

  s = Make<N>(in.text, in.find);
  talvo::ReplaceChar(s, in.ch, in.to);
  std::string replaced = t;
  std::replace(replaced.begin(), replaced.end(), ch, static_cast<char>(in.to));
  Check(s.view() == replaced);

  talvo::Str255 rep = talvo::RepeatChar(static_cast<int>(in.skip), in.ch);
  Check(rep.view() == std::string(in.skip, ch));
}

// The counted string's own edits, cut at the capacity.
template <std::size_t N>
void CheckCountedString(const Input& in) {
  auto cut = [](std::string x) { return x.substr(0, std::min(x.size(), N)); };
  const std::string t(Make<N>(in.text, in.find).view());

  CountedString<N> s = Make<N>(in.text, in.find);
  s.Insert(in.skip, AsBytes(in.repl));
  // Insert positions are 1-based and clamped: for "abc", 0 and 1 both insert in front, and 9
  // appends. What passes the capacity is lost from the tail, so "XY" at 2 in a full "abcdef" with
  // N = 6 gives "aXYbcd".
  std::size_t at = std::min(in.skip == 0 ? 0 : in.skip - 1, t.size());
  Check(s.view() == cut(t.substr(0, at) + in.repl + t.substr(at)));

  s = Make<N>(in.text, in.find);
  s.Delete(in.skip, in.find.size());
  std::string deleted = t;
  // Delete does not clamp its position as Insert does: 0 or a position past the end removes
  // nothing. A count that runs over the end stops there.
  if (in.skip >= 1 && in.skip <= t.size()) deleted.erase(in.skip - 1, in.find.size());
  Check(s.view() == deleted);

  s = Make<N>(in.text, in.find);
  s.Append(AsBytes(in.repl));
  s.Append(in.ch);
  Check(s.view() == cut(t + in.repl + std::string(1, static_cast<char>(in.ch))));

  s.Assign(AsBytes(in.text));
  Check(s.view() == cut(in.text));
}

template <std::size_t N>
void Drive(const Input& in) {
  CheckReplaceAll<N>(in);
  CheckSearches<N>(in);
  CheckEdits<N>(in);
  CheckCountedString<N>(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Short inputs are padded to the six header bytes, so even an empty one runs the checks.
  bytes.resize(std::max<std::size_t>(bytes.size(), 6), '\0');
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  Input in;
  in.maxLen = byte(1);
  // The low two bits give find 1 to 4 characters and the next three give repl 0 to 7: 0Dh means 2
  // and 3. The 1 is needed because Make takes an index modulo the length of find.
  std::size_t flen = 1 + (byte(2) & 3u);
  std::size_t rlen = (byte(2) >> 2) & 7u;
  in.ch = byte(3);
  in.skip = byte(4);
  in.to = byte(5);
  std::string rest = bytes.substr(6);
  // Padding lets find and repl have their full lengths; the text is then empty.
  rest.resize(std::max(rest.size(), flen + rlen), '-');
  in.find = rest.substr(0, flen);
  in.repl = rest.substr(flen, rlen);
  in.text = rest.substr(flen + rlen);

  // The capacity is a template argument, so each choice needs its own call. At 1024 the text can
  // be longer than the largest maxLen, 255.
  switch (byte(0) % 4) {
    case 0:
      Drive<1>(in);
      break;
    case 1:
      Drive<6>(in);
      break;
    case 2:
      Drive<255>(in);
      break;
    default:
      Drive<1024>(in);
      break;
  }
  return 0;
}

#include "textutil/text_utils.h"

#include <cstring>

#include "textutil/ascii.h"

namespace talvo {

namespace {

void SetLength(TextRef s, std::size_t n) {
  *s.length = static_cast<std::uint16_t>(n);
}

}  // namespace

int CharPos(unsigned char ch, Bytes s) {
  return CharPosAfter(ch, s, 0);
}

int CharPosAfter(unsigned char ch, Bytes s, int skip) {
  std::size_t from = skip < 0 ? 0 : static_cast<std::size_t>(skip);
  if (from >= s.size()) return 0;
  const void* hit = std::memchr(s.data() + from, ch, s.size() - from);
  return hit == nullptr ? 0
                        : static_cast<int>(static_cast<const unsigned char*>(hit) - s.data() + 1);
}

void StripLeadingChar(TextRef s, unsigned char ch) {
  StripLeadingCharCount(s, ch);
}

int StripLeadingCharCount(TextRef s, unsigned char ch) {
  std::size_t n = 0;
  while (n < s.size() && s.data[n] == ch) ++n;
  if (n > 0) {
    std::memmove(s.data, s.data + n, s.size() - n);
    SetLength(s, s.size() - n);
  }
  return static_cast<int>(n);
}

void StripTrailingChar(TextRef s, unsigned char ch) {
  std::size_t n = s.size();
  while (n > 0 && s.data[n - 1] == ch) --n;
  SetLength(s, n);
}

void DeleteThroughChar(TextRef s, unsigned char ch) {
  int p = CharPos(ch, s.bytes());
  if (p == 0) return;
  std::size_t cut = static_cast<std::size_t>(p);
  std::memmove(s.data, s.data + cut, s.size() - cut);
  SetLength(s, s.size() - cut);
}

namespace {

bool Overlaps(Bytes b, TextRef s) {
  const unsigned char* lo = s.data;
  const unsigned char* hi = s.data + s.capacity;
  return b.data() < hi && b.data() + b.size() > lo;
}

}  // namespace

void ReplaceAll(TextRef s, Bytes find, Bytes repl, bool& ok, std::size_t maxLen) {
  ok = true;
  if (find.empty() || find.size() > s.size()) return;
  const std::size_t flen = find.size();
  const std::size_t rlen = repl.size();
  // find and repl may lie inside s itself: then they are copied first. A
  // find that can match, and a repl that can be placed, fit in s's
  // capacity; a longer repl is always refused before its copy is used.
  unsigned char fcopy[kMaxCapacity];
  unsigned char rcopy[kMaxCapacity];
  const unsigned char* f = find.data();
  const unsigned char* r = repl.data();
  if (Overlaps(find, s)) {
    std::memcpy(fcopy, f, flen);
    f = fcopy;
  }
  if (rlen != 0 && Overlaps(repl, s)) {
    std::memcpy(rcopy, r, rlen < kMaxCapacity ? rlen : kMaxCapacity);
    r = rcopy;
  }
  const std::size_t limit = maxLen < s.capacity ? maxLen : s.capacity;

  // Candidates are found by a byte of find other than a blank, which is by
  // far the commonest byte of a line: the first occurrence of that byte at
  // or after scan + key gives the leftmost candidate at or after scan.
  std::size_t key = 0;
  while (key + 1 < flen && f[key] == ' ') ++key;

  std::size_t scan = 0;  // 0-based
  while (s.size() - scan >= flen) {
    const void* hit = std::memchr(s.data + scan + key, f[key], s.size() - scan - key);
    if (hit == nullptr) return;
    std::size_t p = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - s.data) - key;
    if (p + flen > s.size() || std::memcmp(s.data + p, f, flen) != 0) {
      scan = p + 1;
      continue;
    }
    std::size_t len = s.size();
    if (rlen > flen && len + (rlen - flen) > limit) {
      ok = false;
      return;
    }
    if (rlen != flen) std::memmove(s.data + p + rlen, s.data + p + flen, len - p - flen);
    if (rlen != 0) std::memcpy(s.data + p, r, rlen);
    SetLength(s, len - flen + rlen);
    scan = p + rlen;
  }
}

void UpperCaseAscii(TextRef s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    s.data[i] = UpperAscii(s.data[i]);
  }
}

void ReplaceChar(TextRef s, unsigned char from, unsigned char to) {
  // Markers are rare in a line: jump from one to the next.
  unsigned char* p = s.data;
  unsigned char* end = s.data + s.size();
  while (p < end) {
    p = static_cast<unsigned char*>(std::memchr(p, from, static_cast<std::size_t>(end - p)));
    if (p == nullptr) return;
    *p++ = to;
  }
}

bool BytesEqual(const unsigned char* a, const unsigned char* b, int count) {
  return count <= 0 || std::memcmp(a, b, static_cast<std::size_t>(count)) == 0;
}

Str255 RepeatChar(int count, unsigned char ch) {
  Str255 out;
  if (count < 0) count = 0;
  if (count > 255) count = 255;
  out.SetLength(static_cast<std::size_t>(count));
  std::memset(out.data(), ch, out.size());
  return out;
}

void ClearIfBlank(TextRef s) {
  if (s.size() == 0) return;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.data[i] != ' ') return;
  }
  SetLength(s, 0);
}

int FirstPosOfAny(Bytes chars, Bytes s) {
  // Each later character is looked for only in front of the best so far.
  std::size_t best = s.size();
  for (unsigned char c : chars) {
    const void* hit = std::memchr(s.data(), c, best);
    if (hit != nullptr)
      best = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - s.data());
    if (best == 0) break;
  }
  return best == s.size() ? 0 : static_cast<int>(best + 1);
}

}  // namespace talvo

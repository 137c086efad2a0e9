#include "textutil/text_utils.h"

#include <cstring>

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
  if (skip < 0) skip = 0;
  for (std::size_t i = static_cast<std::size_t>(skip); i < s.size(); ++i) {
    if (s[i] == ch) return static_cast<int>(i + 1);
  }
  return 0;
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

void ReplaceAll(TextRef s, Bytes find, Bytes repl, bool& ok, std::uint8_t maxLen) {
  ok = true;
  if (find.empty() || find.size() > s.size()) return;
  // Private copies: find or repl may lie inside s itself. A find that can
  // match, and a repl that can be placed, fit in s's capacity; a longer repl
  // is always refused before its copy is used.
  unsigned char f[kMaxCapacity];
  unsigned char r[kMaxCapacity];
  std::size_t flen = find.size();
  std::size_t rlen = repl.size();
  std::memcpy(f, find.data(), flen);
  std::memcpy(r, repl.data(), rlen < kMaxCapacity ? rlen : kMaxCapacity);
  std::size_t limit = maxLen < s.capacity ? maxLen : s.capacity;

  std::size_t scan = 0;  // 0-based
  while (s.size() - scan >= flen) {
    const void* hit = std::memchr(s.data + scan, f[0], s.size() - scan);
    if (hit == nullptr) return;
    std::size_t p = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - s.data);
    if (p + flen > s.size() || std::memcmp(s.data + p, f, flen) != 0) {
      scan = p + 1;
      continue;
    }
    std::size_t len = s.size();
    if (rlen > flen && len + (rlen - flen) > limit) {
      ok = false;
      return;
    }
    std::memmove(s.data + p + rlen, s.data + p + flen, len - p - flen);
    std::memcpy(s.data + p, r, rlen);
    SetLength(s, len - flen + rlen);
    scan = p + rlen;
  }
}

void UpperCaseAscii(TextRef s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.data[i] >= 'a' && s.data[i] <= 'z')
      s.data[i] = static_cast<unsigned char>(s.data[i] - 0x20);
  }
}

void ReplaceChar(TextRef s, unsigned char from, unsigned char to) {
  // The length in a local, so that the loop is not tied to stores in s.
  const std::size_t n = s.size();
  unsigned char* d = s.data;
  for (std::size_t i = 0; i < n; ++i) {
    if (d[i] == from) d[i] = to;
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
  int best = 0;
  for (unsigned char c : chars) {
    int p = CharPos(c, s);
    if (p != 0 && (best == 0 || p < best)) best = p;
    if (best == 1) break;
  }
  return best;
}

}  // namespace talvo

#include "convert/translation.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "textutil/ascii.h"
#include "textutil/byte_scan.h"
#include "textutil/integer.h"
#include "textutil/utf8.h"
#include "wpout/output_buffer.h"
#include "wpout/role_codes.h"
#include "wpout/wp_codes.h"

namespace talvo {

using namespace marker;

namespace {

// Copies count plain bytes from s to o and returns the end of the copy. It
// may write up to sixteen bytes past them, into room that what follows
// overwrites, and read as far when it may; it reads nothing from s + avail
// on.
[[gnu::always_inline]] inline unsigned char* CopyPlain(unsigned char* o, const unsigned char* s,
                                                       std::size_t count, std::size_t avail) {
  if (count + 16 <= avail) {
    std::size_t k = 0;
    do {
      std::memcpy(o + k, s + k, 16);
      k += 16;
    } while (k < count);
    return o + count;
  }
  for (; count >= 16; count -= 16, avail -= 16) {
    std::memcpy(o, s, 16);
    o += 16;
    s += 16;
  }
  if (count == 0) return o;
  if (avail >= 16) {
    std::memcpy(o, s, 16);
  } else if (count >= 8) {
    std::memcpy(o, s, 8);
    std::memcpy(o + count - 8, s + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(o, s, 4);
    std::memcpy(o + count - 4, s + count - 4, 4);
  } else {
    o[0] = s[0];
    o[count / 2] = s[count / 2];
    o[count - 1] = s[count - 1];
  }
  return o + count;
}

// The script code that a half-line shift gives in the state before it, and
// the state after it; -1 when the shift repeats the open one and is dropped.
int ScriptStep(Script& state, bool up) {
  if (state == Script::kBaseLine) {
    state = up ? Script::kSuperscriptOpen : Script::kSubscriptOpen;
    return up ? kSuperscriptOn : kSubscriptOn;
  }
  if (state == Script::kSubscriptOpen && up) {
    state = Script::kBaseLine;
    return kSubscriptOff;
  }
  if (state == Script::kSuperscriptOpen && !up) {
    state = Script::kBaseLine;
    return kSuperscriptOff;
  }
  return -1;
}

// A hyphen that is a line's only one at its place: whether it stays plain.
// Two placeholders in front of it (one may be the second of a pair of
// hyphens) claim it, as do a blank on either side and the line's ends. x
// is the line's text; tabs may come before it and an end code after it.
bool SingleHyphenStaysPlain(Bytes x, std::size_t i, std::size_t evenRunEnd, bool tabsBefore,
                            bool codeAfter) {
  const std::size_t n = x.size();
  if ((i == 0 && !tabsBefore) || (i + 1 == n && !codeAfter)) return true;
  if ((i > 0 && x[i - 1] == kBlank) || (i + 1 < n && x[i + 1] == kBlank)) return true;
  return i >= 2 && x[i - 1] == kPlaceholder &&
         (x[i - 2] == kPlaceholder || (x[i - 2] == kHyphen && evenRunEnd == i - 1));
}

// Tells once of each character that the version has no character for.
void TellOfMissingCharacter(CharacterNotices& notices, std::string_view version, char32_t c) {
  for (std::size_t k = 0; k < notices.Count; ++k) {
    if (notices.Told[k] == c) return;
  }
  if (notices.Count == CharacterNotices::kMost) {
    if (!notices.ToldMore) {
      ConWrite("More characters that WordPerfect ");
      ConWrite(version);
      ConWriteLine(" has none for were written as ? too.");
      notices.ToldMore = true;
    }
    return;
  }
  notices.Told[notices.Count++] = c;
  static constexpr char kHex[] = "0123456789ABCDEF";
  char name[9] = {'U', '+'};
  std::size_t n = 2;
  int shift = c > 0xFFFF ? (c > 0xFFFFF ? 20 : 16) : 12;
  for (; shift >= 0; shift -= 4) name[n++] = kHex[(c >> shift) & 0xF];
  ConWrite("The character ");
  ConWrite(std::string_view(name, n));
  ConWrite(" in line ");
  ConWrite(DecimalText(notices.LineInFile));
  ConWrite(" of the structured file has no character in WordPerfect ");
  ConWrite(version);
  ConWriteLine("; it was written as ?.");
}

// One pass over a line.
class Pass {
 public:
  Pass(const TranslationTable& t, unsigned char* out, bool& open, Script& scriptState,
       CharacterNotices& notices, bool inFootnote)
      : t_(t),
        out_(out),
        open_(open),
        scriptState_(scriptState),
        notices_(notices),
        dropsFootnoteEnd_(inFootnote && t.FootnoteEndsAtByte) {}

  // from: where the line's own characters begin; the byte in front of it,
  // the 4.2 footnote end code, is a code already.
  std::size_t Run(const LineView& line, std::size_t from) {
    // The output goes through a local pointer, handed to the helpers and
    // back: a store through a member would make the compiler load the
    // member again after every byte stored.
    unsigned char* o = out_;
    const Bytes x = line.Text;
    const std::size_t readable = line.Readable;
    tabsBefore_ = line.LeadingTabs > 0;
    codeAfter_ = line.EndCode != 0;
    for (std::size_t k = 0; k < line.LeadingTabs; ++k) o = Put(o, t_.Pieces[kTab]);
    if (from > 0) {
      // Written as it is, unless it is a byte the later steps act on (or
      // there is none: the pass then starts at the line's start).
      if (!tabsBefore_ && !x.empty() && x[0] >= 0x80 && !IsFixedMarker(x[0])) {
        *o++ = x[0];
      } else {
        from = 0;
      }
    }
    const unsigned char* p = x.data();
    const std::size_t n = x.size();
    const TranslationAct* act = t_.Act;
    std::size_t evenRunEnd = static_cast<std::size_t>(-1);
    // The bytes that may act are flagged first, and the plain runs between
    // them copied whole.
    // A line holds at most kLineStorage bytes.
    std::uint64_t marks[MarkWords(kLineStorage)];
    const std::size_t words = MarkWords(n);
    if (t_.WordScan) {
      MarkBytes(t_.Acting, p, n, readable, marks);
    } else {
      for (std::size_t w = 0; w < words; ++w) marks[w] = ~std::uint64_t{0};
      // No flag behind the line's end.
      if (n % 64 != 0) marks[words - 1] = (std::uint64_t{1} << (n % 64)) - 1;
    }
    // The flags are a superset (every control byte and every byte from 80h
    // up): a flagged byte that is copied as it is stays in the plain run,
    // which runStart begins, and only a byte that acts ends it.
    std::size_t runStart = from;
    std::size_t w = from / 64;
    std::uint64_t m = w < words ? marks[w] & (~std::uint64_t{0} << (from % 64)) : 0;
    for (;;) {
      while (m == 0 && ++w < words) m = marks[w];
      if (m == 0) break;
      const std::size_t k = w * 64 + static_cast<std::size_t>(std::countr_zero(m));
      const unsigned char c = p[k];
      const TranslationAct a = act[c];
      if (a == TranslationAct::kCopy) {
        m &= m - 1;
        continue;
      }
      o = CopyPlain(o, p + runStart, k - runStart, readable - runStart);
      if (a == TranslationAct::kPiece) {
        // The most common acting byte, which looks at no neighbour.
        o = Put(o, t_.Pieces[c]);
        runStart = k + 1;
        m &= m - 1;
        continue;
      }
      std::size_t i = k;
      o = Act(o, x, a, c, i, evenRunEnd);
      runStart = i;
      if (i == k + 1) {
        // The byte took itself alone: the next flag is the next bit.
        m &= m - 1;
      } else {
        // Act took the bytes up to i: the flags go on from there.
        w = i / 64;
        m = w < words ? marks[w] & (~std::uint64_t{0} << (i % 64)) : 0;
      }
    }
    o = CopyPlain(o, p + runStart, n - runStart, readable - runStart);
    // The end code is a control byte: no rule looks past it.
    if (codeAfter_) {
      if (act[line.EndCode] == TranslationAct::kCopy) {
        *o++ = line.EndCode;
      } else {
        o = Put(o, t_.Pieces[line.EndCode]);
      }
    }
    return static_cast<std::size_t>(o - out_);
  }

  // Tells once a line that a footnote's text left out the character that
  // would end it.
  void TellOfFootnoteEnd() {
    if (toldFootnoteEnd_) return;
    ConWriteLine("A 4.2 footnote cannot hold the character E2h; it was left out.");
    toldFootnoteEnd_ = true;
  }

  // joined[k]: a byte was left out in front of the text's byte k.
  void SetJoined(const bool* joined) { joined_ = joined; }

 private:
  // The byte c at x[i], which acts as a says: its codes go out at o, the
  // end of which is returned, and i moves past the bytes it took.
  unsigned char* Act(unsigned char* o, Bytes x, TranslationAct a, unsigned char c, std::size_t& i,
                     std::size_t& evenRunEnd) {
    const std::size_t n = x.size();
    switch (a) {
      case TranslationAct::kRunOfHyphens: {
        std::size_t e = i + 1;
        while (e < n && x[e] == kHyphen) ++e;
        if (e - i >= 2) {
          // A dash: every hyphen of it stays plain.
          for (std::size_t k = i; k < e; ++k) o = Put(o, t_.Pieces[kHyphen]);
          if ((e - i) % 2 == 0) evenRunEnd = e;
        } else {
          o = Put(o, SingleHyphenStaysPlain(x, i, evenRunEnd, tabsBefore_, codeAfter_)
                         ? t_.Pieces[kHyphen]
                         : t_.HardHyphenPiece);
        }
        i = e;
        return o;
      }
      case TranslationAct::kAtSign:
        if (i + 1 < n && x[i + 1] == kHyphen && (i + 2 == n || x[i + 2] != kHyphen)) {
          i += 2;
          return Put(o, t_.SoftHyphenPiece);
        }
        ++i;
        return Put(o, t_.Pieces[c]);
      case TranslationAct::kScript: {
        ++i;
        int code = ScriptStep(scriptState_, c == kHalfLineUp);
        if (code >= 0) return Put(o, t_.ScriptPieces[code]);
        ConWriteLine(c == kHalfLineDown ? "Double Subscripting.  Probable error. Check file."
                                        : "DoubleSuperscipring. Probably error. Check file.");
        return o;
      }
      case TranslationAct::kUtf8Lead: {
        char32_t u = 0;
        std::size_t length = Utf8Sequence(x, i, u);
        // Bytes that a left-out byte stood between make no character.
        for (std::size_t k = i + 1; joined_ != nullptr && k < i + length; ++k) {
          if (joined_[k]) length = 0;
        }
        if (length == 0) {
          // No character begins here: the byte acts as it does in 437.
          ++i;
          return Put(o, t_.Pieces[c]);
        }
        i += length;
        return PutCharacter(o, u);
      }
      case TranslationAct::kNoCharacter:
        ++i;
        return PutCharacter(o, t_.Meaning[c - 0x80]);
      default:
        ++i;
        return Put(o, t_.Pieces[c]);
    }
  }

  // A character in the version's own form; one that it has none for is
  // told of and written as the replacement, one that would end a 4.2
  // footnote is left out of it.
  unsigned char* PutCharacter(unsigned char* o, char32_t u) {
    unsigned char code[wp::kMostCharacterCode];
    const std::size_t n = t_.Codes->CharacterOf(u, code);
    if (n == 0) {
      TellOfMissingCharacter(notices_, t_.Codes->Name, u);
      *o++ = kReplacementChar;
      return o;
    }
    if (dropsFootnoteEnd_ && std::memchr(code, t_.FootnoteEndByte, n) != nullptr) {
      TellOfFootnoteEnd();
      return o;
    }
    std::memcpy(o, code, n);
    return o + n;
  }

  unsigned char* Put(unsigned char* o, const TranslationPiece& p) {
    if (!p.HasUnderlineCode) {
      // The whole room moves; the bytes behind the piece are overwritten by
      // what follows, and the output has kPieceRoom bytes to spare.
      std::memcpy(o, p.Bytes, kPieceRoom);
      return o + p.Length;
    }
    for (std::size_t k = 0; k < p.Length; ++k) o = PutBalanced(o, p.Bytes[k]);
    return o;
  }

  // The codes alternate strictly: an on while open gets an off in front of
  // it, an off while closed an on; the open state carries from line to line.
  unsigned char* PutBalanced(unsigned char* o, unsigned char b) {
    if (b == kOn) {
      if (open_) o = PutCode(o, kOff);
      o = PutCode(o, kOn);
      open_ = true;
    } else if (b == kOff) {
      if (!open_) o = PutCode(o, kOn);
      o = PutCode(o, kOff);
      open_ = false;
    } else {
      *o++ = b;
    }
    return o;
  }

  unsigned char* PutCode(unsigned char* o, unsigned char b) {
    // The whole room moves, as in Put.
    const TranslationPiece& code = t_.UnderlineCodes[b == kOn ? 0 : 1];
    std::memcpy(o, code.Bytes, kPieceRoom);
    return o + code.Length;
  }

  const TranslationTable& t_;
  unsigned char* const out_;
  bool& open_;
  Script& scriptState_;
  CharacterNotices& notices_;
  const bool dropsFootnoteEnd_;
  // The line has tabs in front of its text, an end code behind it.
  bool tabsBefore_ = false;
  bool codeAfter_ = false;
  bool toldFootnoteEnd_ = false;
  const bool* joined_ = nullptr;
};

// A footnote that ends at the first end byte after its start code cannot
// hold a character whose code holds that byte: the line goes on without it,
// before any rule looks at neighbours.
std::size_t TranslateWithoutFootnoteEnd(Pass& pass, const TranslationTable& t, const LineView& line,
                                        std::size_t from) {
  const Bytes x = line.Text;
  unsigned char kept[kLineStorage];
  bool joined[kLineStorage + 1];
  const bool utf8 = t.CodePage == kCodePageUtf8;
  if (x.size() <= sizeof kept &&
      (utf8 || std::memchr(x.data(), t.FootnoteEndSource, x.size()) != nullptr)) {
    std::memset(joined, 0, x.size() + 1);
    std::size_t n = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      char32_t u = 0;
      const std::size_t length = utf8 ? Utf8Sequence(x, i, u) : 0;
      // A character of several bytes is not the byte it begins with.
      if (length != 0) {
        unsigned char code[wp::kMostCharacterCode];
        const std::size_t codeLength = t.Codes->CharacterOf(u, code);
        if (std::memchr(code, t.FootnoteEndByte, codeLength) != nullptr) {
          joined[n] = true;
        } else {
          std::memcpy(kept + n, x.data() + i, length);
          n += length;
        }
        i += length - 1;
      } else if (t.DropsFootnoteEnd && x[i] == t.FootnoteEndSource) {
        joined[n] = true;
      } else {
        kept[n++] = x[i];
      }
    }
    if (n == x.size()) return pass.Run(line, from);
    pass.TellOfFootnoteEnd();
    pass.SetJoined(joined);
    LineView rest = line;
    rest.Text = Bytes(kept, n);
    rest.Readable = n;
    return pass.Run(rest, from);
  }
  return pass.Run(line, from);
}

// Translates line to out, which has room for MostPerByte bytes for each of
// its bytes and kPieceRoom more.
std::size_t Translate(TranslationState& state, const TranslationTable& t, Context context,
                      const LineView& line, unsigned char* out, bool startsWithFootnoteEnd) {
  bool& open = state.UnderlineOpen[context];
  Pass pass(t, out, open, state.ScriptState, state.Notices, context == Context::Footnote);
  const std::size_t from = startsWithFootnoteEnd ? 1 : 0;
  // In UTF-8 a character of several bytes may hold the end byte too.
  const bool utf8 = t.FootnoteEndsAtByte && t.CodePage == kCodePageUtf8;
  if ((t.DropsFootnoteEnd || utf8) && context == Context::Footnote) {
    return TranslateWithoutFootnoteEnd(pass, t, line, from);
  }
  return pass.Run(line, from);
}

}  // namespace

void TranslateLine(TranslationState& state, const ConversionSettings& s, Context context,
                   LineText& line, bool startsWithFootnoteEnd, OutputBuffer& room) {
  const TranslationTable& t = UpToDateTable(state.Table, wp::CodesFor(!WritesWp42(s.Format)), s);
  const auto most = static_cast<std::int32_t>(line.size() * t.MostPerByte + kPieceRoom);
  unsigned char* translated = room.AppendSpace(most);
  std::size_t n = Translate(state, t, context, LineView::Of(line.bytes(), line.capacity()),
                            translated, startsWithFootnoteEnd);
  line.Assign(Bytes(translated, n));
}

void AppendTranslatedLine(TranslationState& state, const ConversionSettings& s, Context context,
                          OutputBuffer& output, const LineView& line, bool startsWithFootnoteEnd) {
  const TranslationTable& t = UpToDateTable(state.Table, wp::CodesFor(!WritesWp42(s.Format)), s);
  const auto most = static_cast<std::int32_t>(line.size() * t.MostPerByte);
  unsigned char* out = output.AppendSpace(most + static_cast<std::int32_t>(kPieceRoom));
  output.AppendUsed(
      static_cast<std::int32_t>(Translate(state, t, context, line, out, startsWithFootnoteEnd)));
}

}  // namespace talvo

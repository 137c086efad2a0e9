#include "document_walk.h"

#include <cstddef>

#include "wpout/wp_codes.h"

namespace talvo::testing {

namespace {

unsigned char At(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

unsigned Word(const std::string& s, std::size_t i) {
  return At(s, i) | static_cast<unsigned>(At(s, i + 1)) << 8;
}

std::string Fault(const char* what, std::size_t at) {
  return std::string(what) + " at offset " + std::to_string(at);
}

// The single-byte codes the program writes from 80h up: the end of a
// centred line, the hard space, the hard and the soft hyphen; in 4.2 also
// underline, bold and the half-line shifts.
bool IsSingleByteCode(unsigned char b, bool wp42) {
  switch (b) {
    case wp::EndOfCentredLine:
    case wp::HardSpace:
    case wp::HardHyphen:
    case wp::SoftHyphen:
      return true;
    case wp::Wp42UnderlineOn:
    case wp::Wp42UnderlineOff:
    case wp::Wp42BoldOff:
    case wp::Wp42BoldOn:
    case wp::Wp42AdvanceUp:
    case wp::Wp42AdvanceDown:
      return wp42;
    default:
      return false;
  }
}

const std::string kWp42FootnoteStart(wp::Wp42FootnoteStart.begin(), wp::Wp42FootnoteStart.end());

}  // namespace

unsigned Wp50Word(const std::string& doc, std::size_t at) {
  return Word(doc, at);
}

std::string WalkWp50Document(const std::string& doc, bool complete) {
  if (doc.size() < 66 || At(doc, 0) != 0xFF || doc.compare(1, 3, "WPC") != 0) {
    return "no 5.0 prefix";
  }
  std::size_t i = 66;
  std::size_t footnoteEnd = 0;  // offset of the open footnote's end code, 0 when none
  unsigned footnoteLength = 0;
  while (i < doc.size()) {
    if (footnoteEnd != 0 && i == footnoteEnd) {
      if (i + 4 > doc.size() || Word(doc, i) != footnoteLength || At(doc, i + 2) != 0x00 ||
          At(doc, i + 3) != wp::Wp50FootnoteGroup) {
        return Fault("bad footnote end", i);
      }
      i += 4;
      footnoteEnd = 0;
      continue;
    }
    if (footnoteEnd != 0 && i > footnoteEnd) return Fault("code across a footnote end", i);
    const unsigned char b = At(doc, i);
    if (b < 0x80) {
      ++i;
    } else if (b < 0xC0) {
      if (!IsSingleByteCode(b, false)) return Fault("8-bit byte outside a code", i);
      ++i;
    } else if (b < wp::Wp50FirstGroup) {
      std::size_t n = wp::Wp50FixedCodeSize(b);
      if (n == 0 || i + n > doc.size() || At(doc, i + n - 1) != b) {
        return Fault("bad fixed-length code", i);
      }
      i += n;
    } else {
      if (i + 4 > doc.size()) return Fault("cut variable-length code", i);
      unsigned length = Word(doc, i + 2);
      if (b == wp::Wp50FootnoteGroup) {
        // A footnote: its text lies between the start code and the end code.
        if (footnoteEnd != 0 || At(doc, i + 1) != 0 || length < 20 || i + 4 + length > doc.size()) {
          return Fault("bad footnote start", i);
        }
        footnoteLength = length;
        footnoteEnd = i + length;
        i += 20;
      } else {
        std::size_t end = i + 4 + length;
        if (length < 4 || end > doc.size() || Word(doc, end - 4) != length ||
            doc[end - 2] != doc[i + 1] || doc[end - 1] != doc[i]) {
          return Fault("bad variable-length code", i);
        }
        i = end;
      }
    }
  }
  if (complete && footnoteEnd != 0) return "footnote left open";
  return "";
}

std::string WalkWp42Document(const std::string& doc, bool complete) {
  std::size_t i = 0;
  bool inFootnote = false;
  while (i < doc.size()) {
    const unsigned char b = At(doc, i);
    if (b < 0x80 || IsSingleByteCode(b, true)) {
      ++i;
    } else if (b == wp::Wp42FootnoteFunction) {
      // The start code opens a footnote, the single byte closes it.
      if (inFootnote) {
        ++i;
      } else if (doc.compare(i, kWp42FootnoteStart.size(), kWp42FootnoteStart) == 0) {
        i += kWp42FootnoteStart.size();
      } else {
        return Fault("bad footnote start", i);
      }
      inFootnote = !inFootnote;
    } else {
      std::size_t n = wp::Wp42FixedCodeSize(b);
      if (n == 0) return Fault("8-bit byte outside a code", i);
      if (i + n > doc.size() || At(doc, i + n - 1) != b) return Fault("bad code", i);
      if (b == wp::Wp42IbmCharacterFunction) {
        const unsigned char c = At(doc, i + 1);
        if (c < 0x80 && c != wp::Ibm437ParagraphSign && c != wp::Ibm437SectionSign) {
          return Fault("bad IBM character", i);
        }
        // A footnote ends at the first E2h byte after its start.
        if (inFootnote && c == wp::Wp42FootnoteEnd) return Fault("E2h inside a footnote", i);
      }
      i += n;
    }
  }
  if (complete && inFootnote) return "footnote left open";
  return "";
}

}  // namespace talvo::testing

#include "wpout/event_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "event_log.h"

namespace talvo {
namespace {

using testing::Hex;

// The events of a 5.0 code stream written by hand, taken whole and in
// pieces of every size up to 7: the source holds a code or a footnote cut
// between two takes.
std::string EventsOf(const std::string& stream, std::size_t piece) {
  testing::EventLog log;
  wp::EventSource source(log);
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    std::string part = stream.substr(at, piece);
    std::size_t written = 0;
    EXPECT_EQ(
        source.Take(reinterpret_cast<const unsigned char*>(part.data()), part.size(), written), 0);
    EXPECT_EQ(written, part.size());
  }
  EXPECT_EQ(source.Finish(), 0);
  return log.lines;
}

const std::string kTab = Hex("C1 00 00 00 00 00 00 00 C1");
const std::string kIndent = Hex("C2 00 00 00 00 00 00 00 00 00 C2");
const std::string kLeftRight = Hex("C2 01 00 00 00 00 00 00 00 00 C2");
const std::string kCentre = Hex("C1 E0 00 00 00 00 00 00 C1");
// A paragraph number at a level byte: the group D8 01 of 24 bytes.
std::string Number(const std::string& level) {
  return Hex("D8 01 18 00 " + level + " 00") + std::string(18, '\0') + Hex("18 00 01 D8");
}
// A footnote of the given text, whose length counts 16 + text + 4 bytes.
std::string Note(const std::string& text) {
  std::string length = Hex("00 00");
  length[0] = static_cast<char>(text.size() + 20);
  std::string start =
      Hex("D6 00") + length + Hex("00 00 00 00 C8") + std::string(10, '\0') + Hex("8D");
  return start + text + length + Hex("00 D6");
}

struct Case {
  const char* what;
  std::string stream;
  std::string events;  // between "start" and "end"
};

TEST(EventSource, TellsTheDocumentOfTheStream) {
  const std::vector<Case> cases = {
      {"a heading with its paragraph: layout from the codes in front of the text",
       Number("80") + kTab + "Intro\n" + kTab + "Text\n",
       "block heading level=0 number=I. first=0 text=1 left=0 right=0 spacing=1\n"
       "text [Intro]\nend block\ntitle [Intro]\n"
       "block paragraph first=1 text=1 left=0 right=0 spacing=1\ntext [Text]\nend block\n"},
      {"indents set the margins; a tab after the text is a tab",
       kIndent + kLeftRight + "a" + kTab + "b" + kIndent + "\n",
       "block paragraph first=2 text=2 left=2 right=1 spacing=1\ntext [a]\ntab\ntext [b]\ntab\n"
       "end block\ntitle [a b]\n"},
      {"numbers count per level and restart deeper levels",
       Number("80") + "x" + Number("81") + "y" + Number("80") + "z" + Number("81") + "w\n",
       "block heading level=0 number=I. first=0 text=0 left=0 right=0 spacing=1\ntext [x]\n"
       "end block\ntitle [x]\n"
       "block heading level=1 number=A. first=0 text=0 left=0 right=0 spacing=1\ntext [y]\n"
       "end block\n"
       "block heading level=0 number=II. first=0 text=0 left=0 right=0 spacing=1\ntext [z]\n"
       "end block\n"
       "block heading level=1 number=A. first=0 text=0 left=0 right=0 spacing=1\ntext [w]\n"
       "end block\n"},
      {"a centred line before the first heading is the title; empty lines are blanks",
       kCentre + "Title" + Hex("83") + "\n\n" + Hex("D0 02 08 00 00 00 00 02 08 00 02 D0") + "\n",
       "block title first=0 text=0 left=0 right=0 spacing=1 centred\ntext [Title]\nend block\n"
       "title [Title]\n"
       "block blank first=0 text=0 left=0 right=0 spacing=1\nend block\n"
       "block blank first=0 text=0 left=0 right=0 spacing=2\nend block\n"},
      {"attributes, characters and the single-byte codes",
       Hex("C3 0C C3") + "b" + Hex("C4 0C C4 C3 0E C3") + "u" + Hex("C4 0E C4 C3 05 C3 C4 05 C4") +
           Hex("C3 06 C3 C4 06 C4 C3 02 C3") + Hex("C0 29 01 C0 A0 A9 0D AC 0D 7F") + "\n",
       "on bold\nblock paragraph first=0 text=0 left=0 right=0 spacing=1\ntext [b]\noff bold\n"
       "on underline\ntext [u]\noff underline\non superscript\noff superscript\non subscript\n"
       "off subscript\ntext [\u00E9]\nhard space\nhard hyphen\nsoft return after hyphen\n"
       "soft hyphen\nsoft return after hyphen\ntext [\uFFFD]\nend block\n"
       "title [bu\u00E9\u00A0-\uFFFD]\n"},
      {"a footnote: its text by its length, blocks of its own, the main text resumes",
       Hex("C3 0C C3") + "Main" + Note("one\ntwo") + " more\n",
       "on bold\nblock paragraph first=0 text=0 left=0 right=0 spacing=1\ntext [Main]\nnote 1\n"
       "block paragraph note first=0 text=0 left=0 right=0 spacing=1\ntext [one]\nend block\n"
       "block paragraph note first=0 text=0 left=0 right=0 spacing=1\ntext [two]\nend block\n"
       "end note\ntext [ more]\nend block\ntitle [Main more]\n"},
      {"a note that ends in a hard return ends with an empty block; an empty note has one",
       "a" + Note("x\n") + Note("") + "\n",
       "block paragraph first=0 text=0 left=0 right=0 spacing=1\ntext [a]\nnote 1\n"
       "block paragraph note first=0 text=0 left=0 right=0 spacing=1\ntext [x]\nend block\n"
       "block paragraph note first=0 text=0 left=0 right=0 spacing=1\nend block\nend note\n"
       "note 2\nblock paragraph note first=0 text=0 left=0 right=0 spacing=1\nend block\n"
       "end note\nend block\ntitle [a]\n"},
      {"a code cut short at the note's end is dropped; groups never written are passed over",
       "a" + Note("b" + Hex("C3 0C")) + Hex("D4 00 02 00 FF FF") + "c",
       "block paragraph first=0 text=0 left=0 right=0 spacing=1\ntext [a]\nnote 1\n"
       "block paragraph note first=0 text=0 left=0 right=0 spacing=1\ntext [b]\nend block\n"
       "end note\ntext [c]\nend block\ntitle [ac]\n"},
      {"a document without text has an empty title", "", "title []\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t piece :
         {c.stream.size() + 1, std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
      SCOPED_TRACE(piece);
      EXPECT_BYTES(EventsOf(c.stream, piece), "start\n" + c.events + "end\n");
    }
  }
}

}  // namespace
}  // namespace talvo

#include "convert/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes_diff.h"
#include "convert/driver.h"
#include "convert/markup_test_util.h"
#include "in_process.h"
#include "pending_output.h"
#include "settings/conversion_settings.h"
#include "wpout/output_buffer.h"

namespace talvo {
namespace {

using testing::Hex;

const char* const kSpacingError = "Error in number after @S.  Ignoring command.\n";

// The indent styles, short for the table.
constexpr ParagraphIndent N = ParagraphIndent::kNone;
constexpr ParagraphIndent L = ParagraphIndent::kLeft;
constexpr ParagraphIndent LR = ParagraphIndent::kLeftAndRight;

struct IndentState {
  ParagraphIndent mainStyle;
  ParagraphIndent footnoteStyle;
  std::int16_t count;
};

struct CommandCase {
  const char* name;
  Context context;
  std::string line;
  IndentState before;
  IndentState after;
  std::string out42;
  std::string out50;
  std::string message;
};

TEST(RunAtCommandTest, CommandsInBothVersions) {
  const std::string single42 = Hex("C1 00 02 C1");
  const std::string double42 = Hex("C1 00 04 C1");
  const std::string single50 = Hex("D0 02 08 00 00 00 00 01 08 00 02 D0");
  const std::string double50 = Hex("D0 02 08 00 00 00 00 02 08 00 02 D0");
  const std::vector<CommandCase> cases = {
      {"L with a digit", Context::MainText, "@L3\n", {N, N, 0}, {L, N, 3}, "", "", ""},
      {"lower-case l without argument",
       Context::MainText,
       "@l\n",
       {N, N, 0},
       {L, N, 1},
       "",
       "",
       ""},
      {"L with nothing behind it", Context::MainText, "@L", {N, N, 5}, {L, N, 1}, "", "", ""},
      {"L with 0", Context::MainText, "@L0\r", {N, N, 3}, {L, N, 0}, "", "", ""},
      {"only one digit is read", Context::MainText, "@L12\n", {N, N, 0}, {L, N, 1}, "", "", ""},
      {"a letter as argument counts as 1",
       Context::MainText,
       "@Lx\n",
       {N, N, 4},
       {L, N, 1},
       "",
       "",
       ""},
      {"R in a footnote leaves the main text's mode",
       Context::Footnote,
       "@R2\n",
       {L, N, 3},
       {L, LR, 2},
       "",
       "",
       ""},
      {"E ends the context's indenting only",
       Context::MainText,
       "@E\n",
       {LR, L, 4},
       {N, L, 4},
       "",
       "",
       ""},
      {"E with no indenting active", Context::Footnote, "@e\r", {N, N, 0}, {N, N, 0}, "", "", ""},
      {"S1", Context::MainText, "@S1\n", {L, N, 2}, {L, N, 2}, single42, single50, ""},
      {"lower-case s2 in a footnote",
       Context::Footnote,
       "@s2\r",
       {N, N, 0},
       {N, N, 0},
       double42,
       double50,
       ""},
      {"S3", Context::MainText, "@S3\n", {N, N, 0}, {N, N, 0}, "", "", kSpacingError},
      {"S with a letter", Context::MainText, "@Sx\n", {N, N, 0}, {N, N, 0}, "", "", kSpacingError},
      {"S with only its end code",
       Context::MainText,
       "@S\n",
       {N, N, 0},
       {N, N, 0},
       "",
       "",
       kSpacingError},
      {"S with nothing behind it",
       Context::MainText,
       "@S",
       {N, N, 0},
       {N, N, 0},
       "",
       "",
       kSpacingError},
  };
  testing::FakePlatform fake;
  for (bool wp50 : {false, true}) {
    for (const CommandCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (wp50 ? " (5.0)" : " (4.2)"));
      testing::StartFresh(fake);
      fake.ClearScreenLog();
      ConversionSettings settings;
      DriverState driver(settings);
      driver.Doc.Format = wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
      CommandState& commands = driver.Commands;
      commands.ParagraphIndentStyle[Context::MainText] = c.before.mainStyle;
      commands.ParagraphIndentStyle[Context::Footnote] = c.before.footnoteStyle;
      commands.ParagraphIndentCount = c.before.count;
      RunAtCommand(commands, driver.Doc, c.context, LineView::Of(AsBytes(c.line), c.line.size()));
      EXPECT_EQ(commands.ParagraphIndentStyle[Context::MainText], c.after.mainStyle);
      EXPECT_EQ(commands.ParagraphIndentStyle[Context::Footnote], c.after.footnoteStyle);
      EXPECT_EQ(commands.ParagraphIndentCount, c.after.count);
      EXPECT_BYTES(testing::PendingOutput(driver.Doc.Buffer), wp50 ? c.out50 : c.out42);
      EXPECT_EQ(fake.Screen(), c.message);
      // The spacing command leaves the driver's record of the spacing alone.
      EXPECT_EQ(driver.CurrentSpacing[Context::MainText], 1);
      EXPECT_EQ(driver.CurrentSpacing[Context::Footnote], 1);
    }
  }
}

// The codes of one version that command documents show; in 5.0 an indent
// carries where it moves from and to, its end the margin that it ends.
struct Codes {
  std::string (*indent)(int from, int to);
  std::string (*leftRight)(int from, int to);
  std::string (*endIndent)(int margin);
  std::string double_;
  std::string (*heading)(const std::string&);
};
const Codes kCodes42 = {
    [](int, int) { return Hex("CC 00 00 CC"); }, [](int, int) { return Hex("E0 00 0A E0"); },
    [](int) { return Hex("DE 00 00 DE"); }, Hex("C1 00 04 C1"), testing::Heading42};
const Codes kCodes50 = {[](int from, int to) { return testing::Indent50(from, to); },
                        [](int from, int to) { return testing::Indent50(from, to, true); },
                        testing::EndOfIndent50, Hex("D0 02 08 00 00 00 00 02 08 00 02 D0"),
                        testing::Heading50};

struct DocumentCase {
  const char* name;
  std::vector<std::string> lines;
  std::string (*expected)(const Codes&, bool wp50);
  std::string messages;
};

TEST(CommandDocumentTest, CommandsInWholeDocuments) {
  const std::vector<DocumentCase> cases = {
      {"L3 indents every paragraph until E",
       {".HEAD 1  H", "", "@L3", "One.", "", "Two.", "", "@E", "Three."},
       [](const Codes& k, bool) {
         const std::string three =
             k.indent(1200, 1800) + k.indent(1800, 2400) + k.indent(2400, 3000);
         return k.heading("H") + "\n" + three + "One.\n" + k.endIndent(3000) + "\n" + three +
                "Two.\n" + k.endIndent(3000) + "\n" + "Three.\n";
       },
       ""},
      {"L0 writes no indent but still ends one",
       {".HEAD 1  H", "", "@L0", "One."},
       [](const Codes& k, bool) { return k.heading("H") + "\n" + "One.\n" + k.endIndent(1200); },
       ""},
      {"R2 in a footnote, and the shared count",
       {".HEAD 1  H", "", "@L1", "One.", "", "Note@** first", "@R2", "Inside.\\ Back.", "", "Two."},
       [](const Codes& k, bool wp50) {
         // The piece in front of the footnote leaves its paragraph open; the
         // one indent flag is closed where the next paragraph ends, which is
         // the footnote's first, at the note's own margin. The main text
         // goes on at its margin behind the note.
         std::string head = k.heading("H") + "\n" + k.indent(1200, 1800) + "One.\n" +
                            k.endIndent(1800) + "\n" + k.indent(1200, 1800) + "Note";
         std::string note = "first\n" + k.endIndent(1200) + k.leftRight(1200, 1800) +
                            k.leftRight(1800, 2400) + "Inside.";
         // 16 + 6 + 6 + 22 + 7 + 4 bytes; the document's first note.
         std::string footnote =
             wp50 ? Hex("D6 00 3D 00 00 01 00 00 C8 00 00 00 00 00 00 00 00 00 00 8D") + note +
                        Hex("3D 00 00 D6")
                  : Hex("E2 00 00 00 01 01 01 01 FF 00 00 8D") + note + Hex("E2");
         return head + footnote + " Back.\n" + k.endIndent(1800) + "\n" + k.indent(1200, 1800) +
                k.indent(1800, 2400) + "Two.\n" + k.endIndent(2400);
       },
       ""},
      {"E with no indenting active",
       {".HEAD 1  H", "", "@E", "One."},
       [](const Codes& k, bool) { return k.heading("H") + "\n" + "One.\n"; },
       ""},
      {"S2 writes the spacing at once and the record stays",
       {".HEAD 1  H", "", "@S2", "One.", "", "Two."},
       [](const Codes& k, bool) {
         return k.heading("H") + "\n" + k.double_ + "One.\n" + "\n" + "Two.\n";
       },
       ""},
      {"S3 is refused and writes nothing",
       {".HEAD 1  H", "", "@S3", "One."},
       [](const Codes& k, bool) { return k.heading("H") + "\n" + "One.\n"; },
       kSpacingError},
      {"@- and @x lines are text",
       {".HEAD 1  H", "", "@-word", "@x text"},
       [](const Codes& k, bool) {
         return k.heading("H") + "\n" + Hex("AC") + "word\r" + "@x text\n";
       },
       ""},
      {"a command in the title section is text",
       {".HEAD 0   Title", "@L3", "", ".HEAD 1  Heading", "", "Body."},
       [](const Codes& k, bool) {
         return "Title\n@L3\n\n" + k.heading("Heading") + "\n" + "Body.\n";
       },
       ""},
  };
  testing::FakePlatform fake;
  for (int version : {1, 2}) {
    for (const DocumentCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (version == 2 ? " (5.0)" : " (4.2)"));
      auto conv = testing::RunConversion(fake, c.lines, version);
      EXPECT_EQ(conv.exitCode, 0);
      EXPECT_BYTES(conv.body, c.expected(version == 2 ? kCodes50 : kCodes42, version == 2));
      EXPECT_EQ(conv.messages, c.messages);
    }
  }
}

}  // namespace
}  // namespace talvo

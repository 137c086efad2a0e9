#include "wpout/emitters.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "pending_output.h"

namespace talvo {
namespace {

using testing::Hex;

TEST(Emitters, WriteTheCodesOfEachVersion) {
  struct Case {
    const char* name;
    bool wp50;
    void (*emit)(Document&);
    std::string expected;
  };
  const Case cases[] = {
      {"4.2 double spacing", false, [](Document& d) { EmitSpacing(d, 2); }, Hex("C1 00 04 C1")},
      {"4.2 single spacing", false, [](Document& d) { EmitSpacing(d, 1); }, Hex("C1 00 02 C1")},
      {"5.0 double then single spacing", true,
       [](Document& d) {
         EmitSpacing(d, 2);
         EmitSpacing(d, 1);
       },
       Hex("D0 02 08 00 00 00 00 02 08 00 02 D0 D0 02 08 00 00 00 00 01 08 00 02 D0")},
      // Positions count WordPerfect units from the page's edge: the margin
      // at 1,200 (B0 04), stops every 600: 1,800 (08 07), 2,400 (60 09),
      // 3,000 (B8 0B); the middle of the line at 5,100 (EC 13).
      {"5.0 centre, then a tab from the margin", true,
       [](Document& d) {
         EmitCentre(d);
         EmitTabs(d, 1);
       },
       Hex("C1 E0 00 00 EC 13 00 00 C1 C1 00 08 07 08 07 00 00 C1")},
      {"no tabs for 0 or less", true,
       [](Document& d) {
         EmitTabs(d, 0);
         EmitTabs(d, -3);
       },
       ""},
      {"two tabs, each to the next stop", true, [](Document& d) { EmitTabs(d, 2); },
       Hex("C1 00 08 07 08 07 00 00 C1 C1 00 60 09 60 09 00 00 C1")},
      {"a paragraph number behind a tab, its indent to the stop after", true,
       [](Document& d) {
         EmitTabs(d, 1);
         EmitParagraphNumber(d, 0x81);
       },
       Hex("C1 00 08 07 08 07 00 00 C1 D8 01 18 00 81 00") + std::string(18, '\0') +
           Hex("18 00 01 D8 C2 00 58 02 60 09 60 09 00 00 C2")},
      {"indents move the margin, whose end names it; a new line starts over", true,
       [](Document& d) {
         EmitIndent(d, false);
         EmitIndent(d, true);
         EmitTabs(d, 1);
         EmitEndOfIndent(d);
         StartLineCodes(d);
         EmitIndent(d, true);
         EmitEndOfIndent(d);
       },
       Hex("C2 00 58 02 08 07 08 07 00 00 C2 C2 01 58 02 60 09 60 09 00 00 C2") +
           Hex("C1 00 B8 0B B8 0B 00 00 C1 C6 00 00 60 09 C6") +
           Hex("C2 01 58 02 08 07 08 07 00 00 C2 C6 00 00 08 07 C6")},
      {"4.2 indents, their end, a paragraph number and tabs", false,
       [](Document& d) {
         EmitTabs(d, 2);
         EmitParagraphNumber(d, 0x81);
         EmitIndent(d, false);
         EmitIndent(d, true);
         EmitEndOfIndent(d);
       },
       Hex("09 09 EF 81") + std::string(15, '\0') +
           Hex("EF CC 00 00 CC CC 00 00 CC E0 00 0A E0 DE 00 00 DE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    doc.Format = c.wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
    c.emit(doc);
    EXPECT_BYTES(testing::PendingOutput(doc.Buffer), c.expected);
  }
}

}  // namespace
}  // namespace talvo

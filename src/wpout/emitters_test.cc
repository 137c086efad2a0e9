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
      {"5.0 centre, then a plain tab", true,
       [](Document& d) {
         EmitCentre(d);
         EmitTabs(d, 1);
       },
       Hex("C1 E0 00 00 00 00 00 00 C1 C1 00 00 00 00 00 00 00 C1")},
      {"no tabs for 0 or less", true,
       [](Document& d) {
         EmitTabs(d, 0);
         EmitTabs(d, -3);
       },
       ""},
      {"two tabs", true, [](Document& d) { EmitTabs(d, 2); },
       Hex("C1 00 00 00 00 00 00 00 C1 C1 00 00 00 00 00 00 00 C1")},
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

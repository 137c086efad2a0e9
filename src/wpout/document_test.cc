#include "wpout/document.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "in_process.h"
#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "wpout/footnote_codes.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::Hex;
using testing::RunUntilEnd;
using testing::RunUntilStop;
using testing::StartFresh;

constexpr const char* kIn = "C:\\WORK\\IN.PCO";
constexpr const char* kOut = "C:\\WORK\\OUT.WP";

// The run record of a conversion from kIn to kOut, on a fresh fake.
RunState StartWith(FakePlatform& fake) {
  StartFresh(fake);
  fake.AddFile(kIn, ".HEAD 1  x\r\n");
  RunState run;
  run.InputFileName.Assign(kIn);
  run.InputHostName.Assign(kIn);
  run.OutputFileName.Assign(kOut);
  run.OutputHostName.Assign(kOut);
  return run;
}

TEST(Document, OutputThatCannotBeCreatedStopsWithBothFilesClosed) {
  FakePlatform fake;
  const RunState run = StartWith(fake);
  fake.AddFile(kOut, "old").readOnly = true;
  Document doc;
  EXPECT_EQ(RunUntilStop([&] { return CreateOutputDocument(doc, run); }), 3);
  EXPECT_EQ(fake.Screen(), "\aCannot create output file. Disk probably full.\n");
  EXPECT_EQ(fake.PausedMilliseconds(), 5000);
  EXPECT_EQ(fake.OpenFileCount(), 0);
  EXPECT_EQ(fake.FileData(kOut), "old");
}

TEST(Document, PrefixIsTheSixtySixBytesOfTheFiveZeroHeader) {
  FakePlatform fake;
  const RunState run = StartWith(fake);
  ConversionSettings s;
  s.Format = OutputFormat::Wp50;
  Document doc;
  ASSERT_EQ(RunUntilStop([&] { return CreateOutputDocument(doc, run); }), -1);
  doc.Format = OutputFormat::Wp50;
  WriteFilePrefix(doc);
  EXPECT_FALSE(fake.HasFile(kOut));  // the output takes the document at its end
  ASSERT_EQ(RunUntilEnd([&] {
              FinishDocument(doc, s, Context::MainText);
              CommitDocument(doc);
            }),
            -1);
  EXPECT_BYTES(
      fake.FileData(kOut),
      Hex("FF 57 50 43 42 00 00 00 01 0A 00 00 00 00 00 00 FB FF 05 00 32 00 00 00 00 00") +
          std::string(40, '\0'));
}

// What the end of the document still closes, in each version; it writes
// nothing to the console.
TEST(Document, FinishClosesWhatIsOpen) {
  struct Case {
    const char* name;
    bool wp50;
    bool inFootnote;
    std::string expectedTail;
  };
  const Case cases[] = {
      {"4.2 heading paragraph open", false, false, "body" + Hex("EC 01 00 EC")},
      {"5.0 heading paragraph open", true, false, "body" + Hex("C5 01 00 00 C5")},
      {"4.2 inside a footnote", false, true, "body" + Hex("E2")},
      // No block-protect-off: the footnote context has no protection.
      {"5.0 inside a footnote", true, true,
       Hex("D6 00 18 00 00 01 00 00 C8") + std::string(10, '\0') + Hex("8D") + "body" +
           Hex("18 00 00 D6")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    const RunState run = StartWith(fake);
    ConversionSettings s;
    Document doc;
    ASSERT_EQ(RunUntilStop([&] { return CreateOutputDocument(doc, run); }), -1);
    s.Format = doc.Format = c.wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
    s.ProtectHeadings[Context::MainText] = true;
    doc.HeadingParagraphOpen = true;
    if (c.inFootnote) OpenFootnote(doc);
    doc.Buffer.AppendText(AsBytes("body"));
    EXPECT_EQ(RunUntilEnd([&] {
                FinishDocument(doc, s, c.inFootnote ? Context::Footnote : Context::MainText);
                CommitDocument(doc);
              }),
              -1);
    std::string out = fake.FileData(kOut);
    ASSERT_GE(out.size(), c.expectedTail.size());
    EXPECT_BYTES(out.substr(out.size() - c.expectedTail.size()), c.expectedTail);
    EXPECT_EQ(fake.OpenFileCount(), 0);
    EXPECT_EQ(fake.Log(), "");
  }
}

}  // namespace
}  // namespace talvo

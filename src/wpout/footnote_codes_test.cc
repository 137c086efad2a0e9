#include "wpout/footnote_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "in_process.h"
#include "settings/conversion_settings.h"
#include "wpout/document.h"
#include "wpout/output_buffer.h"

namespace talvo {
namespace {

using testing::FakePlatform;
using testing::Hex;
using testing::StartFresh;

constexpr const char* kOut = "C:\\WORK\\OUT.WP";

std::string Written(FakePlatform& fake, bool wp50, std::string_view text) {
  StartFresh(fake);
  fake.AddFile(kOut);
  Document doc;
  EXPECT_EQ(platform::Get().Open(AsBytes(kOut), platform::OpenMode::kCreate, doc.Output), 0);
  doc.Format = wp50 ? OutputFormat::Wp50 : OutputFormat::Wp42;
  doc.Buffer.AppendText(AsBytes("ab"));
  OpenFootnote(doc);
  doc.Buffer.AppendText(AsBytes(text));
  if (wp50) {
    EXPECT_EQ(OpenFootnoteLength(doc), static_cast<std::int32_t>(16 + text.size() + 4));
  }
  CloseFootnote(doc);
  EXPECT_EQ(doc.Buffer.HeldFrom(), 0);
  doc.Buffer.FlushAll();
  return fake.FileData(kOut);
}

// The 5.0 length counts from the start code's fifth byte through the end
// code's last: 16 + the text + 4, in both length fields; the start code
// numbers the note, the document's first being 1.
TEST(FootnoteCodes, StartAndEndCodesOfBothVersions) {
  FakePlatform fake;
  EXPECT_BYTES(Written(fake, false, "Note."),
               "ab" + Hex("E2 00 00 00 01 01 01 01 FF 00 00 8D") + "Note." + Hex("E2"));
  EXPECT_BYTES(Written(fake, true, "Note."), "ab" + Hex("D6 00 19 00 00 01 00 00 C8") +
                                                 std::string(10, '\0') + Hex("8D") + "Note." +
                                                 Hex("19 00 00 D6"));
}

// Each note has the next number, the 300th 2C 01; the text inside a note
// has positions of its own, and the main text goes on at its own behind it.
TEST(FootnoteCodes, NotesAreNumberedAndKeepTheMainTextsPositions) {
  Document doc;
  doc.Format = OutputFormat::Wp50;
  doc.Position = {2400, 1800};
  for (int i = 1; i <= 300; ++i) {
    OpenFootnote(doc);
    EXPECT_EQ(doc.Position.At, 1200);
    EXPECT_EQ(doc.Position.Margin, 1200);
    doc.Position = {3000, 3000};
    CloseFootnote(doc);
    EXPECT_EQ(doc.Position.At, 2400);
    EXPECT_EQ(doc.Position.Margin, 1800);
  }
  const Bytes pending = doc.Buffer.PendingBytes();
  const std::size_t last = pending.size() - 24;
  EXPECT_BYTES(std::string(reinterpret_cast<const char*>(pending.data()) + last, 8),
               Hex("D6 00 14 00 00 2C 01 00"));
}

// A 5.0 footnote starts at a flush point: with kFlushThreshold bytes or more
// pending, they are written out first, so that the note can be held until
// it closes.
TEST(FootnoteCodes, FiveZeroFootnoteStartsAfterAFlushPoint) {
  FakePlatform fake;
  StartFresh(fake);
  fake.AddFile(kOut);
  Document doc;
  ASSERT_EQ(platform::Get().Open(AsBytes(kOut), platform::OpenMode::kCreate, doc.Output), 0);
  doc.Format = OutputFormat::Wp50;
  std::string before(static_cast<std::size_t>(kFlushThreshold), 'x');
  for (std::size_t at = 0; at < before.size(); at += 255) {
    doc.Buffer.AppendText(AsBytes(std::string_view(before).substr(at, 255)));
  }
  OpenFootnote(doc);
  EXPECT_BYTES(fake.FileData(kOut), before);
  EXPECT_EQ(doc.Buffer.HeldFrom(), 1);
  EXPECT_EQ(doc.Footnotes.FootnoteLengthPosition, 3);
}

}  // namespace
}  // namespace talvo

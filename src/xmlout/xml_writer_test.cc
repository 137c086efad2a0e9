#include "xmlout/xml_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "fake_platform.h"

namespace talvo::xml {
namespace {

// The writer loads libxml2 through the platform.
class PlatformInstalled : public ::testing::Environment {
 public:
  void SetUp() override { platform::Install(&fake_); }

 private:
  testing::FakePlatform fake_;
};
const ::testing::Environment* const kPlatform =
    ::testing::AddGlobalTestEnvironment(new PlatformInstalled);

void Append(void* context, const unsigned char* bytes, std::size_t count) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
}

TEST(XmlWriter, EscapesTextAndAttributesAndClosesWhatIsOpen) {
  std::string out;
  XmlWriter w;
  ASSERT_TRUE(w.Open(Append, &out));
  w.Start("text:p");
  w.Attribute("a", "x<\"&'>");
  w.Attribute("n", -12);
  w.Text(AsBytes("1 < 2 & 3 > \"0\" \xC2\xA0\xE2\x80\x91"));
  w.Empty("text:tab");
  w.Empty("text:s", "text:c", "3");
  w.Start("b");
  EXPECT_EQ(w.Depth(), 2);
  w.Close();
  EXPECT_FALSE(w.Failed());
  EXPECT_BYTES(out,
               "<text:p a=\"x&lt;&quot;&amp;'&gt;\" n=\"-12\">1 &lt; 2 &amp; 3 &gt; \"0\" "
               "\xC2\xA0\xE2\x80\x91<text:tab/><text:s text:c=\"3\"/><b/></text:p>");
}

// Fixed markup goes out as it stands, after the start tag it closes; the
// text between still goes through the escaping.
TEST(XmlWriter, MarkupGoesOutAsItStands) {
  std::string out;
  XmlWriter w;
  ASSERT_TRUE(w.Open(Append, &out));
  w.Start("w:p");
  w.Attribute("a", "1");
  w.Markup(AsBytes("<w:r><w:t>"));
  w.Text(AsBytes("a<b&c"));
  w.Markup(AsBytes("</w:t></w:r>"));
  w.Markup(AsBytes(""));
  w.Close();
  EXPECT_FALSE(w.Failed());
  EXPECT_BYTES(out, "<w:p a=\"1\"><w:r><w:t>a&lt;b&amp;c</w:t></w:r></w:p>");
}

// Text is handed to libxml2 in pieces: a character whose bytes fall on both
// sides of a piece's end still comes out whole.
TEST(XmlWriter, LongTextKeepsEveryByte) {
  std::string text(1023, 'a');
  text += "\xE2\x80\x91";
  text += std::string(3000, '&');
  std::string expected = "<p>" + std::string(1023, 'a') + "\xE2\x80\x91";
  for (int i = 0; i < 3000; ++i) expected += "&amp;";
  expected += "</p>";
  std::string out;
  XmlWriter w;
  ASSERT_TRUE(w.Open(Append, &out));
  w.Start("p");
  w.Text(AsBytes(text));
  w.Close();
  EXPECT_BYTES(out, expected);
}

// Outside every element libxml2 would not escape: such text is refused.
TEST(XmlWriter, TextOutsideAnElementFails) {
  std::string out;
  XmlWriter w;
  ASSERT_TRUE(w.Open(Append, &out));
  w.Text(AsBytes("a<b"));
  w.Close();
  EXPECT_TRUE(w.Failed());
  EXPECT_EQ(out, "");
}

// A whole document, indented; a value written in pieces is one value, with
// its line ends and tabs as references, and its UTF-8 kept.
TEST(XmlWriter, ADocumentWithAValueInPieces) {
  std::string out;
  XmlWriter w;
  ASSERT_TRUE(w.Open(Append, &out));
  w.Declaration();
  w.Indent();
  w.Start("root");
  w.Start("item");
  w.StartAttribute("note");
  w.AttributeText(AsBytes("one <\"&\n"));
  w.AttributeText(AsBytes("\ttwo \xC2\xA7"));
  w.EndAttribute();
  w.End();
  w.Start("title");
  w.Text(AsBytes("x & y"));
  w.Close();
  EXPECT_FALSE(w.Failed());
  EXPECT_BYTES(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
               "  <item note=\"one &lt;&quot;&amp;&#10;&#9;two \xC2\xA7\"/>\n"
               "  <title>x &amp; y</title>\n</root>\n");
}

// A long value is cut where characters begin and reaches the sink when
// flushed, not at the end.
TEST(XmlWriter, ALongValueGoesOutAsItComes) {
  std::string value;
  for (int i = 0; i < 3000; ++i) value += "a\xC3\xA9";
  std::string out;
  XmlWriter w;
  ASSERT_TRUE(w.Open(Append, &out));
  w.Start("r");
  w.StartAttribute("v");
  w.AttributeText(AsBytes(value));
  w.Flush();
  EXPECT_GT(out.size(), value.size());
  w.EndAttribute();
  w.Close();
  EXPECT_FALSE(w.Failed());
  std::string expected = "<r v=\"";
  for (int i = 0; i < 3000; ++i) expected += "a&#xE9;";
  EXPECT_BYTES(out, expected + "\"/>");
}

}  // namespace
}  // namespace talvo::xml

#include "xmlout/xml_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"

namespace talvo::xml {
namespace {

struct StringSink final : events::ByteSink {
  using events::ByteSink::Put;
  void Put(Bytes bytes) override {
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::string text;
};

// Every text and attribute value is escaped by libxml2; the elements are
// indented; a value written in pieces is one value.
TEST(XmlWriter, EscapesAndIndents) {
  StringSink sink;
  {
    XmlWriter xml(sink);
    xml.StartDocument();
    xml.StartElement("root");
    xml.Attribute("plain", AsBytes("a \"b\" <c> & 'd'\n\te"));
    xml.Element("title", AsBytes("x < y & \xC2\xA7"));
    xml.StartElement("item");
    xml.StartAttribute("long");
    xml.String("one ");
    xml.String("two");
    xml.EndAttribute();
    xml.EndDocument();
    EXPECT_TRUE(xml.Ok());
  }
  EXPECT_BYTES(sink.text,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<root plain=\"a &quot;b&quot; &lt;c&gt; &amp; 'd'&#10;&#9;e\">\n"
               "  <title>x &lt; y &amp; \xC2\xA7</title>\n"
               "  <item long=\"one two\"/>\n"
               "</root>\n");
}

// A value longer than one piece for libxml2 is cut where a character
// begins, and reaches the sink when flushed, not at the end.
TEST(XmlWriter, ALongValueGoesOutAsItComes) {
  StringSink sink;
  XmlWriter xml(sink);
  xml.StartDocument();
  xml.StartElement("r");
  xml.StartAttribute("v");
  std::string value;
  for (int i = 0; i < 3000; ++i) value += "a\xC3\xA9";  // 9000 bytes
  xml.String(value);
  xml.Flush();
  EXPECT_GT(sink.text.size(), 9000u);
  xml.EndAttribute();
  xml.EndDocument();
  EXPECT_TRUE(xml.Ok());
  EXPECT_BYTES(sink.text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r v=\"" + value + "\"/>\n");
}

// A call out of order fails in libxml2, and the writer says so.
TEST(XmlWriter, AFailedCallIsKept) {
  StringSink sink;
  XmlWriter xml(sink);
  xml.EndElement();
  EXPECT_FALSE(xml.Ok());
}

}  // namespace
}  // namespace talvo::xml

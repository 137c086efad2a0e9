#include "xmlout/xml_thread.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"

// libxml2 is loaded through the fake platform that xml_writer_test.cc
// installs for the whole binary.

namespace talvo::xml {
namespace {

void Append(void* context, const unsigned char* bytes, std::size_t count) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
}

// An outline of n entries, each with a long value in pieces: characters of
// two and three bytes that straddle libxml2's pieces, and characters whose
// escapes make the XML five or six times the bytes given for them.
template <class Writer>
void Outline(Writer& w, int n, bool close = true) {
  std::string value;
  for (int i = 0; i < 300; ++i) value += "ab\xC3\xA9\xE2\x82\xAC";
  const std::string escaped(3000, '\n');
  w.Declaration();
  w.Indent();
  w.Start("opml");
  w.Attribute("version", "2.0");
  w.Start("head");
  w.Start("title");
  w.Text(AsBytes(std::string(1500, '<') + "\xC3\xA9"));
  w.End();
  w.End();
  w.Start("body");
  for (int i = 0; i < n; ++i) {
    w.Start("outline");
    w.StartAttribute("text");
    w.AttributeText(AsBytes(value));
    w.AttributeText(AsBytes("\"&<>"));
    if (i % 3 == 0) w.AttributeText(AsBytes(escaped));
    w.EndAttribute();
    w.Attribute("_number", AsBytes(std::to_string(i)));
    if (i % 7 == 0) w.Flush();
    if (i % 2 == 0) w.Empty("outline", "text", "");
  }
  if (close) w.Close();
}

std::string Direct(int n) {
  std::string out;
  XmlWriter w;
  EXPECT_TRUE(w.Open(Append, &out));
  Outline(w, n);
  EXPECT_FALSE(w.Failed());
  return out;
}

// The same XML as the writer itself, whether the calls fit in one block or
// need many times the blocks there are, on the worker or in place.
TEST(XmlThread, WritesWhatTheWriterWrites) {
  struct Case {
    const char* what;
    std::size_t blockBytes;
    bool threaded;
    int outlines;
  };
  const Case cases[] = {
      {"one block, played at Close", XmlThread::kBlockBytes, true, 3},
      {"many small blocks on the worker", XmlThread::kMinBlockBytes, true, 60},
      {"many small blocks in place", XmlThread::kMinBlockBytes, false, 60},
      {"many full-size blocks on the worker", XmlThread::kBlockBytes, true, 200},
  };
  for (const Case& c : cases) {
    std::string out;
    {
      XmlThread w(c.blockBytes, c.threaded);
      ASSERT_TRUE(w.Open(Append, &out)) << c.what;
      Outline(w, c.outlines);
      EXPECT_FALSE(w.Failed()) << c.what;
    }
    const std::string expected = Direct(c.outlines);
    // Each block holds its commands and twice as much XML.
    if (c.outlines > 3) {
      ASSERT_GT(expected.size(), 3 * 3 * c.blockBytes) << c.what;
    }
    EXPECT_BYTES(out, expected) << c.what;
  }
}

// What libxml2 refuses on the worker shows once the XML has come back.
TEST(XmlThread, AFailureOfTheWriterComesBack) {
  for (bool threaded : {true, false}) {
    std::string out;
    XmlThread w(XmlThread::kMinBlockBytes, threaded);
    ASSERT_TRUE(w.Open(Append, &out));
    w.Text(AsBytes("outside any element"));
    w.Close();
    EXPECT_TRUE(w.Failed()) << threaded;
  }
}

// A writer given up in the middle (the conversion stopped) ends its worker
// wherever it waits, and what reached the sink is the start of the XML.
TEST(XmlThread, AStopInTheMiddleEndsTheWorker) {
  const int outlines = 60;
  const std::string whole = Direct(outlines);
  for (std::size_t blockBytes : {XmlThread::kBlockBytes, XmlThread::kMinBlockBytes}) {
    std::string out;
    {
      XmlThread w(blockBytes);
      ASSERT_TRUE(w.Open(Append, &out));
      Outline(w, outlines, false);
    }
    EXPECT_LT(out.size(), whole.size()) << blockBytes;
    EXPECT_BYTES(out, whole.substr(0, out.size())) << blockBytes;
  }
}

}  // namespace
}  // namespace talvo::xml

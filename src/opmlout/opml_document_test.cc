#include "opmlout/opml_document.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes_diff.h"
#include "event_script.h"
#include "fake_platform.h"

namespace talvo::opml {
namespace {

using testing::FakePlatform;
using testing::PlayEvents;

using Written = testing::ListenerOutput;

Written Opml(FakePlatform& fake, std::string_view script) {
  return testing::RunListener<OpmlDocument>(fake, "OUT.OPM", script);
}

// The whole document around its outlines; the fake's clock gives the date.
std::string Document(const std::string& title, const std::string& outlines) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n  <head>\n" +
         (title.empty() ? std::string("    <title/>\n") : "    <title>" + title + "</title>\n") +
         "    <dateCreated>Mon, 04 Jan 2027 09:30:05 GMT</dateCreated>\n  </head>\n  <body>\n" +
         outlines + "  </body>\n</opml>\n";
}

struct Case {
  const char* what;
  const char* script;
  std::string title;
  std::string outlines;
};

TEST(OpmlDocument, OutlinesAsOpml) {
  // An outline's text longer than the pieces it reaches the XML writer in,
  // an escape at a piece's end and a run longer than a piece.
  const std::string a(1022, 'a');
  const std::string b(2000, 'b');
  const std::string longText = "{H0 I.}T{/}{H0 II.}" + a + "&" + b + "<c{/}";
  const Case cases[] = {
      {"headings nest by level; the body after a heading is its note",
       "{H0 I.}Top{/}{P}Body text.{/}{H1 A.}Second{/}{P}More.{/}{P}Again.{/}{H0 II.}Third{/}",
       "Top",
       "    <outline text=\"Top\" _number=\"I.\" _note=\"Body text.&#10;\">\n"
       "      <outline text=\"Second\" _number=\"A.\" _note=\"More.&#10;&#10;Again.&#10;\"/>\n"
       "    </outline>\n"
       "    <outline text=\"Third\" _number=\"II.\"/>\n"},
      {"a heading two levels deeper nests directly under the last one",
       "{H0 I.}A{/}{H2 1.}B{/}{H1 A.}C{/}{H3 a.}D{/}", "A",
       "    <outline text=\"A\" _number=\"I.\">\n"
       "      <outline text=\"B\" _number=\"1.\"/>\n"
       "      <outline text=\"C\" _number=\"A.\">\n"
       "        <outline text=\"D\" _number=\"a.\"/>\n"
       "      </outline>\n"
       "    </outline>\n"},
      {"the text before the first heading is an outline of its own",
       "{T c}The Title{/}{T c}Second line{/}{B}{/}{H0 I.}First{/}", "The Title",
       "    <outline text=\"The Title\" _note=\"Second line&#10;\"/>\n"
       "    <outline text=\"First\" _number=\"I.\"/>\n"},
      {"a heading's text is HTML: its attributes as elements, its markup characters escaped",
       "{H0 I.}<i>A & B</i> \"q\"{tab}{b}bold{/b} x{^}2{/^}{sr}y{sr-}z{hs}{hh}{sh}{/}",
       "&lt;i&gt;A &amp; B&lt;/i&gt; \"q\" bold x2 yz\u00A0-",
       "    <outline text=\"&amp;lt;i&amp;gt;A &amp;amp; B&amp;lt;/i&amp;gt; &quot;q&quot; "
       "&lt;b&gt;bold&lt;/b&gt; x&lt;sup&gt;2&lt;/sup&gt; yz\u00A0-\u00AD\" _number=\"I.\"/>\n"},
      {"each note holds its own footnotes' definitions",
       "{H0 I.}Head{/}{P}See{n1}{P}Note one.{/}{/n} text.{/}{H0 II.}Next{/}"
       "{P}And{n2}{P}two{/}{/n}.{/}",
       "Head",
       "    <outline text=\"Head\" _number=\"I.\" _note=\"See[^1] text.&#10;&#10;"
       "[^1]: Note one.&#10;\"/>\n"
       "    <outline text=\"Next\" _number=\"II.\" _note=\"And[^2].&#10;&#10;[^2]: two&#10;\"/>\n"},
      {"a note of the heading itself is referred to at the head of the note",
       "{H0 I.}Head{n1}{P}Heading note.{/}{/n}{/}{P}Body.{/}", "Head",
       "    <outline text=\"Head\" _number=\"I.\" _note=\"[^1]&#10;&#10;Body.&#10;&#10;"
       "[^1]: Heading note.&#10;\"/>\n"},
      {"attributes run on from the heading into its note",
       "{H0 I.}{b}Bold head{/}{P}still{/b} plain{/}", "Bold head",
       "    <outline text=\"&lt;b&gt;Bold head&lt;/b&gt;\" _number=\"I.\" "
       "_note=\"**still** plain&#10;\"/>\n"},
      {"an empty outline still has one outline", "", "", "    <outline text=\"\"/>\n"},
      {"an outline's text longer than a piece", longText.c_str(), "T",
       "    <outline text=\"T\" _number=\"I.\"/>\n    <outline text=\"" + a + "&amp;amp;" + b +
           "&amp;lt;c\" _number=\"II.\"/>\n"},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    Written w = Opml(fake, c.script);
    EXPECT_BYTES(w.document, Document(c.title, c.outlines)) << c.what;
    EXPECT_EQ(w.error, 0) << c.what;
    EXPECT_EQ(fake.OpenFileCount(), 0) << c.what;
  }
}

// A first block too long to wait for its end puts its text so far in the
// head, and loses nothing.
TEST(OpmlDocument, AFirstBlockTooLongToWaitFor) {
  std::string note(20000, 'x');
  FakePlatform fake;
  Written w = Opml(fake, "{H0 I.}Head{n1}{P}" + note + "{/}{/n} more{/}{P}Body.{/}");
  EXPECT_BYTES(w.document,
               Document("Head",
                        "    <outline text=\"Head more\" _number=\"I.\" _note=\"[^1]&#10;"
                        "&#10;Body.&#10;&#10;[^1]: " +
                            note + "&#10;\"/>\n"));
}

// An outline whose XML needs many times the writer's blocks: every outline
// in its place, its notes escaped.
struct Long {
  std::string script;
  std::string document;
};

Long LongOutline(int headings) {
  Long l;
  std::string outlines;
  for (int i = 0; i < headings; ++i) {
    const std::string n = std::to_string(i + 1) + ".";
    l.script += "{H0 " + n + "}Head " + n + " & co{/}{P}Body " + n + "{/}{P}More.{/}";
    outlines += "    <outline text=\"Head " + n + " &amp;amp; co\" _number=\"" + n +
                "\" _note=\"Body " + n + "&#10;&#10;More.&#10;\"/>\n";
  }
  l.document = Document("Head 1. &amp; co", outlines);
  return l;
}

TEST(OpmlDocument, AnOutlineLargerThanTheWritersBlocks) {
  const Long l = LongOutline(8000);
  // Each block holds its commands and twice as much XML.
  ASSERT_GT(l.document.size(), 3 * 3 * xml::XmlThread::kBlockBytes);
  FakePlatform fake;
  Written w = Opml(fake, l.script);
  EXPECT_BYTES(w.document, l.document);
  EXPECT_EQ(w.error, 0);
}

// A failed write is reported as the stream met it, whether the XML was made
// in place or on the worker; what went before it was written whole.
TEST(OpmlDocument, AFailedWriteIsReported) {
  struct Case {
    const char* what;
    int headings;
    long long limit;
    int writeError;
    int error;
  };
  const Case cases[] = {
      {"a small outline, a full disk", 1, 10, 0, platform::dos::kShortWrite},
      {"a long outline, a full disk in the middle", 5000, 200000, 0, platform::dos::kShortWrite},
      {"a long outline, a failing device", 5000, -1, platform::dos::kWriteFault,
       platform::dos::kWriteFault},
  };
  for (const Case& c : cases) {
    const Long l = LongOutline(c.headings);
    FakePlatform fake;
    testing::FakePlatform::File& file = fake.AddFile("OUT.OPM");
    file.limit = c.limit;
    file.writeError = c.writeError;
    Written w = Opml(fake, l.script);
    EXPECT_EQ(w.error, c.error) << c.what;
    const std::size_t kept = c.limit < 0 ? 0 : static_cast<std::size_t>(c.limit);
    EXPECT_BYTES(w.document, l.document.substr(0, kept)) << c.what;
  }
}

}  // namespace
}  // namespace talvo::opml

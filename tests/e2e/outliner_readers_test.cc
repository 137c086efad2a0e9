// The outliners' formats as their readers see them. Every example outline is
// converted to OPML, Markdown and plain text, and to 5.0 for libxml2's
// xmllint, pandoc (OPML and Markdown into its JSON form), cmark and
// wpd2text to compare: the headings at their levels in order, the notes,
// the four attributes, and every character of the text, which must be the
// text wpd2text shows of the 5.0 document. An outline of every character
// that Markdown or HTML could read as markup must come back as text; the
// round trip that users make, OPML through pandoc to DOCX, keeps headings
// and real footnotes. A small outline's three files are compared byte for
// byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bytes_diff.h"
#include "pandoc_json.h"
#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

constexpr ReaderTool kXmllintTool{"xmllint", "libxml2-utils"};
constexpr ReaderTool kCmarkTool{"cmark", "cmark"};

// A fixed moment for the OPML head: 2027-01-01 00:00:00 UTC.
const std::map<std::string, std::string> kEnvironment = {{"TALVO_PAUSE_MS", "0"},
                                                         {"SOURCE_DATE_EPOCH", "1798761600"}};

struct Heading {
  int level;           // 1 for the first outline level
  std::string number;  // empty: the outline of the text before the first heading
  std::string text;
};

struct Example {
  const char* file;
  std::vector<std::string> settings;
  std::string title;
  std::vector<Heading> headings;
  std::vector<int> opmlDepths;     // each heading's depth among the outlines
  std::vector<std::string> notes;  // the start of each footnote's text
  std::vector<std::string> kinds;  // of the four attributes, those it has
};

// Written by hand from the example outlines.
const std::vector<Example> kExamples = {
    {"outline.pco",
     {"/XI=N", "/IH=N", "/ST=1"},
     "Rescuing Old Outlines",
     {{1, "I.", "Rescuing Old Outlines"},
      {2, "A.", "Finding the files"},
      {3, "1.", "Checking the copy"},
      {2, "B.", "Converting"},
      {3, "1.", "After the conversion"},
      {1, "II.", "Summary"}},
     {1, 2, 3, 2, 3, 1},
     {"Keep the original disk write-protected"},
     {"Underline"}},
    {"markup.pco",
     {"/XI=N", "/IH=Y", "/IT=Y", "/ST=2", "/SH=1", "/XP=Y"},
     "Marking up the text",
     {{1, "I.", "Marking up the text"},
      {2, "A.", "Spaces and hyphens"},
      {2, "B.", "Signs"},
      {1, "II.", "Summary"}},
     {1, 2, 2, 1},
     {"The signs work in notes as well."},
     {"Strong", "Underline", "Subscript", "Superscript"}},
    {"garden.pco",
     {"/XI=Y", "/CN=Y", "/IH=Y", "/IT=N", "/ST=1", "/XP=N"},
     "A Year in the Garden",
     {{0, "", "A Year in the Garden"},
      {1, "I.", "Spring"},
      {2, "A.", "Seeds and labels"},
      {2, "B.", "Watering"},
      {1, "II.", "Summer"},
      {3, "1.", "Pests"},
      {1, "III.", "Autumn"}},
     // Pests stands two levels below Summer and nests directly under it.
     {1, 1, 2, 2, 1, 2, 1},
     {"A simple test: squeeze a handful", "Leaves wetted in the midday sun can scorch."},
     {}},
};

std::string Stem(const Example& e) {
  std::string s = e.file;
  return s.substr(0, s.find('.'));
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') out += c;
  }
  return out;
}

// The text of a document as a reader shows it, the notes apart.
struct ReadText {
  std::vector<std::pair<int, std::string>> headers;  // level, text
  std::string main;
  std::vector<std::string> notes;
  std::map<std::string, int> kinds;  // how often each kind of inline came
};

// pandoc's blocks and inlines: the headers, the text outside notes, each
// note's text, and the kinds of inline met.
class PandocText {
 public:
  explicit PandocText(ReadText& out) : out_(out) {}

  void Blocks(const Json& blocks, std::string& to) {
    for (const Json& b : blocks.items) {
      const Json* t = b.Field("t");
      const Json* c = b.Field("c");
      if (t == nullptr) continue;
      ++out_.kinds[t->text];
      if (t->text == "Header" && c != nullptr) {
        std::string text;
        Inlines(c->items.at(2), text);
        out_.headers.push_back({static_cast<int>(c->items.at(0).number), Collapse(text)});
        to += text;
      } else if ((t->text == "Para" || t->text == "Plain") && c != nullptr) {
        Inlines(*c, to);
      } else if (c != nullptr && c->kind == Json::kArray) {
        Blocks(*c, to);
      }
      to += ' ';
    }
  }

  void Inlines(const Json& inlines, std::string& to) {
    for (const Json& in : inlines.items) {
      const Json* t = in.Field("t");
      const Json* c = in.Field("c");
      if (t == nullptr) continue;
      ++out_.kinds[t->text];
      if (t->text == "Str") {
        to += c->text;
      } else if (t->text == "Space" || t->text == "SoftBreak" || t->text == "LineBreak") {
        to += ' ';
      } else if (t->text == "Note" && c != nullptr) {
        out_.notes.emplace_back();
        std::string note;
        Blocks(*c, note);
        out_.notes.back() = note;
      } else if (c != nullptr && c->kind == Json::kArray) {
        if (t->text == "Span" || t->text == "Link" || t->text == "Quoted") {
          if (c->items.size() >= 2) Inlines(c->items[1], to);
        } else {
          Inlines(*c, to);
        }
      }
    }
  }

 private:
  ReadText& out_;
};

// The text of wpd2text's output: the notes are the lines that begin "[n] ",
// after the paragraph that refers to them; "[n]" marks the notes in the text.
ReadText Wpd2textText(const std::string& shown) {
  ReadText out;
  std::size_t at = 0;
  while (at < shown.size()) {
    std::size_t end = shown.find('\n', at);
    if (end == std::string::npos) end = shown.size();
    std::string line = shown.substr(at, end - at);
    at = end + 1;
    std::size_t close = line.find("] ");
    if (line.size() > 1 && line[0] == '[' && close != std::string::npos &&
        line.find_first_not_of("0123456789", 1) == close) {
      out.notes.push_back(line.substr(close + 2));
      continue;
    }
    out.main += line + "\n";
  }
  return out;
}

// Text with every "[digits]" taken out.
std::string WithoutNoteMarks(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      std::size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (j > i + 1 && j < text.size() && text[j] == ']') {
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void ExpectAttributes(const ReadText& shown, const Example& e) {
  for (const char* kind : {"Strong", "Underline", "Subscript", "Superscript"}) {
    bool expected = std::find(e.kinds.begin(), e.kinds.end(), kind) != e.kinds.end();
    EXPECT_EQ(shown.kinds.count(kind) != 0, expected) << kind;
  }
}

class OutlinerReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Example& e : kExamples) {
      for (const char* ext : {".opml", ".md", ".txt", ".wp5"}) {
        std::string source = SourceDir() + "/examples/" + e.file;
        std::vector<std::string> args = {"1", source, Stem(e) + ext};
        args.insert(args.end(), e.settings.begin(), e.settings.end());
        if (std::string(ext) == ".wp5") args.push_back("/XR=50");
        RunOptions options;
        options.env = kEnvironment;
        RunResult run = RunTalvo(args, dir_.path(), options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_NE(run.output.find("DONE"), std::string::npos) << run.output;
        ASSERT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
      }
    }
  }

  std::string File(const Example& e, const char* ext) const { return dir_.At(Stem(e) + ext); }

  // Runs a shell command line in the folder; its standard output.
  std::string Shell(const std::string& command) {
    RunOptions options;
    options.timeoutMs = 120000;
    RunResult run = RunCommand({"/bin/sh", "-c", command}, dir_.path(), options);
    EXPECT_EQ(run.exitCode, 0) << command << "\n" << run.output;
    return run.output;
  }

  ReadText Pandoc(const std::string& pandoc, const std::string& from, const std::string& file) {
    std::string json = Shell(pandoc + " -f " + from + " -t json " + file + " 2>/dev/null");
    Json doc;
    ReadText out;
    EXPECT_TRUE(ReadJson(json, doc)) << json.substr(0, 300);
    const Json* blocks = doc.Field("blocks");
    if (blocks != nullptr) PandocText(out).Blocks(*blocks, out.main);
    const Json* meta = doc.Field("meta");
    const Json* title = meta != nullptr ? meta->Field("title") : nullptr;
    if (title != nullptr && title->Field("c") != nullptr) {
      std::string text;
      PandocText(out).Inlines(*title->Field("c"), text);
      title_ = Collapse(text);
    }
    return out;
  }

  // The main text and the notes are what wpd2text shows of the 5.0 document.
  void ExpectTheTextOfTheDocument(const ReadText& shown, const Example& e) {
    std::string wpd2text;
    ASSERT_TRUE(ReaderInstalled(kWpd2TextTool, wpd2text));
    ReadText document = Wpd2textText(ReadWithLibwpd(wpd2text, dir_, Stem(e) + ".wp5"));
    EXPECT_BYTES(WithoutBlanks(shown.main), WithoutBlanks(WithoutNoteMarks(document.main)));
    ASSERT_EQ(shown.notes.size(), document.notes.size());
    for (std::size_t i = 0; i < shown.notes.size(); ++i) {
      EXPECT_BYTES(WithoutBlanks(shown.notes[i]), WithoutBlanks(document.notes[i]));
    }
  }

  TempDir dir_;
  std::string title_;
};

TEST_F(OutlinerReaders, XmllintFindsEveryOpmlWellFormed) {
  std::string xmllint;
  ASSERT_TRUE(ReaderInstalled(kXmllintTool, xmllint));
  for (const Example& e : kExamples) {
    RunResult run = RunCommand({xmllint, "--noout", File(e, ".opml")}, dir_.path());
    EXPECT_EQ(run.exitCode, 0) << e.file << ": " << run.output;
    EXPECT_EQ(run.output, "") << e.file;
  }
}

// Headers by the outlines' depth, the title in the head, notes where the
// outline has footnotes, the attributes, and every character. Smart
// punctuation is off: pandoc would curl the quotes and dashes of the HTML
// in `text` whatever its escapes (those of the Markdown in `_note` keep
// them straight).
TEST_F(OutlinerReaders, PandocReadsTheOpml) {
  std::string pandoc;
  ASSERT_TRUE(ReaderInstalled(kPandocTool, pandoc));
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    ReadText shown = Pandoc(pandoc, "opml-smart", File(e, ".opml"));
    EXPECT_EQ(title_, e.title);
    ASSERT_EQ(shown.headers.size(), e.headings.size());
    for (std::size_t i = 0; i < e.headings.size(); ++i) {
      EXPECT_EQ(shown.headers[i].first, e.opmlDepths[i]) << e.headings[i].text;
      EXPECT_EQ(shown.headers[i].second, e.headings[i].text);
    }
    ASSERT_EQ(shown.notes.size(), e.notes.size());
    for (std::size_t i = 0; i < e.notes.size(); ++i) {
      EXPECT_EQ(Collapse(shown.notes[i]).rfind(e.notes[i], 0), 0u) << shown.notes[i];
    }
    ExpectAttributes(shown, e);
    // The numbers stand in `_number`, out of the text.
    ExpectTheTextOfTheDocument(shown, e);
  }
}

// Headers at their outline levels, each with its number; pandoc's own
// dialect, smart punctuation and all.
TEST_F(OutlinerReaders, PandocReadsTheMarkdown) {
  std::string pandoc;
  ASSERT_TRUE(ReaderInstalled(kPandocTool, pandoc));
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    ReadText shown = Pandoc(pandoc, "markdown", File(e, ".md"));
    std::vector<std::pair<int, std::string>> expected;
    std::string numbers;
    for (const Heading& h : e.headings) {
      if (h.number.empty()) continue;
      expected.push_back({h.level, h.number + " " + h.text});
    }
    EXPECT_EQ(shown.headers, expected);
    ASSERT_EQ(shown.notes.size(), e.notes.size());
    for (std::size_t i = 0; i < e.notes.size(); ++i) {
      EXPECT_EQ(Collapse(shown.notes[i]).rfind(e.notes[i], 0), 0u) << shown.notes[i];
    }
    ExpectAttributes(shown, e);
    EXPECT_EQ(shown.kinds.count("Quoted"), 0u);
    // Without the numbers, the text of the 5.0 document.
    for (const Heading& h : e.headings) {
      if (h.number.empty()) continue;
      std::size_t at = shown.main.find(h.number + " " + h.text);
      ASSERT_NE(at, std::string::npos) << h.text;
      shown.main.erase(at, h.number.size());
    }
    ExpectTheTextOfTheDocument(shown, e);
  }
}

// The text of cmark's XML elements of one name, in order, with the entities
// it writes undone.
std::vector<std::string> CmarkElements(const std::string& xml, const std::string& name) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = xml.find("<" + name, at)) != std::string::npos) {
    std::size_t end = xml.find("</" + name + ">", at);
    if (end == std::string::npos) break;
    std::string inner = xml.substr(at, end - at);
    std::string text;
    std::size_t t = 0;
    while ((t = inner.find("<text xml:space=\"preserve\">", t)) != std::string::npos) {
      t += std::string("<text xml:space=\"preserve\">").size();
      std::size_t close = inner.find("</text>", t);
      text += inner.substr(t, close - t);
    }
    for (auto [entity, c] : std::vector<std::pair<std::string, std::string>>{
             {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
      for (std::size_t p = 0; (p = text.find(entity, p)) != std::string::npos; p += c.size()) {
        text.replace(p, entity.size(), c);
      }
    }
    out.push_back(text);
    at = end;
  }
  return out;
}

TEST_F(OutlinerReaders, CmarkReadsTheSameHeadings) {
  std::string cmark;
  ASSERT_TRUE(ReaderInstalled(kCmarkTool, cmark));
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    std::string xml = Shell(cmark + " -t xml " + File(e, ".md"));
    std::vector<std::string> expected;
    for (const Heading& h : e.headings) {
      if (h.number.empty()) continue;
      expected.push_back(h.number + " " + h.text);
      EXPECT_NE(xml.find("<heading level=\"" + std::to_string(h.level) + "\">"), std::string::npos);
    }
    EXPECT_EQ(CmarkElements(xml, "heading"), expected);
  }
}

// The plain text is the text wpd2text shows of the 5.0 document, with the
// headings' numbers and the notes listed after it, and without the soft
// hyphens, which would hide a word from a search.
TEST_F(OutlinerReaders, PlainTextIsWhatWpd2textShowsWithNumbersAndNotes) {
  std::string wpd2text;
  ASSERT_TRUE(ReaderInstalled(kWpd2TextTool, wpd2text));
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    std::string shownByLibwpd = ReadWithLibwpd(wpd2text, dir_, Stem(e) + ".wp5");
    for (std::size_t at = 0; (at = shownByLibwpd.find("\u00AD", at)) != std::string::npos;) {
      shownByLibwpd.erase(at, 2);
    }
    ReadText document = Wpd2textText(shownByLibwpd);
    std::string plain = dir_.Read(Stem(e) + ".txt");
    std::size_t notesAt = plain.find("\n\n[1] ");
    ASSERT_NE(notesAt, std::string::npos);
    // The notes, an empty line apart, each begun by its mark.
    std::vector<std::string> notes;
    for (std::size_t at = notesAt + 2; at < plain.size();) {
      std::size_t end = plain.find("\n\n", at);
      if (end == std::string::npos) end = plain.size();
      std::string note = plain.substr(at, end - at);
      std::string mark = "[" + std::to_string(notes.size() + 1) + "] ";
      EXPECT_EQ(note.rfind(mark, 0), 0u) << note;
      notes.push_back(note.substr(mark.size()));
      at = end + 2;
    }
    ASSERT_EQ(notes.size(), document.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_BYTES(WithoutBlanks(notes[i]), WithoutBlanks(document.notes[i]));
    }
    // Word by word: the document's words, and a number in front of each
    // heading.
    std::istringstream ours(WithoutNoteMarks(plain.substr(0, notesAt)));
    std::istringstream theirs(WithoutNoteMarks(document.main));
    std::vector<std::string> a{std::istream_iterator<std::string>(ours), {}};
    std::vector<std::string> b{std::istream_iterator<std::string>(theirs), {}};
    std::size_t i = 0, j = 0, heading = 0;
    while (i < a.size()) {
      if (j < b.size() && a[i] == b[j]) {
        ++i, ++j;
        continue;
      }
      while (heading < e.headings.size() && e.headings[heading].number.empty()) ++heading;
      ASSERT_LT(heading, e.headings.size()) << "at " << a[i];
      ASSERT_EQ(a[i], e.headings[heading].number);
      ++i, ++heading;
    }
    EXPECT_EQ(j, b.size());
  }
}

// The round trip users make: pandoc takes the OPML into a DOCX document,
// which keeps the headings and real footnotes.
TEST_F(OutlinerReaders, OpmlThroughPandocToDocxKeepsHeadingsAndFootnotes) {
  std::string pandoc;
  ASSERT_TRUE(ReaderInstalled(kPandocTool, pandoc));
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    std::string docx = dir_.At(Stem(e) + ".docx");
    Shell(pandoc + " -f opml -o " + docx + " " + File(e, ".opml"));
    ReadText shown = Pandoc(pandoc, "docx", docx);
    ASSERT_EQ(shown.headers.size(), e.headings.size());
    for (std::size_t i = 0; i < e.headings.size(); ++i) {
      EXPECT_EQ(shown.headers[i].second, e.headings[i].text);
    }
    EXPECT_EQ(shown.notes.size(), e.notes.size());
  }
}

// --- Nothing in the outline becomes markup.

// Each case a paragraph of the outline, its lines apart: what a reader
// must show as text.
const std::vector<std::vector<std::string>> kMarkupCases = {
    {"Stars *and* _under_ and __double__ and **bold** and * lone"},
    {"Code `x` and ``y`` and a backslash \\ and \\* here"},
    {"Links [a](b) [c][d] <http://e.f> ![img](g) [^9] ^[inline] [x]: y"},
    {"HTML <b>bold</b> &amp; &copy; &#35; <!-- c --> <div>"},
    {"Math $x$ and $$y$$, citation @key and [@key], email a@b.c"},
    {"Sub H~2~O, sup x^2^, strike ~~s~~, span [t]{.c}, attr {#id}"},
    {"Pipes | a | b | and quotes \"double\" 'single' don't"},
    {"Dashes -- and --- and dots ... and wait..."},
    {"A line ends in a backslash \\", "and two blanks  ", "and goes on."},
    {"Line starts follow:",
     "- a dash",
     "+ a plus",
     "* a star",
     "# a hash",
     "> a quote",
     "1. a number",
     "2) a paren",
     "(a) a letter",
     "iv. roman",
     "B. upper",
     ": colon",
     "= equals",
     "% percent",
     "~~~ fence",
     "``` fence",
     "| pipe |",
     "---",
     "***",
     "___",
     "Term",
     ": def",
     "a | b",
     "--|--",
     "(@) example",
     "<div>",
     "[x]: /url",
     "<!-- comment -->",
     "#hash"},
    {"Emoji :smile: and raw `x`{=html} and an entity &nbsp; here"},
};

std::string MarkupOutline() {
  std::vector<std::string> lines = {".HEAD 1  <i>A & B</i> \"q\" 'a' *x* #1 [l] `c` {a} ~s~"};
  for (const std::vector<std::string>& paragraph : kMarkupCases) {
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
      lines.push_back((i == 0 ? "     " : "") + paragraph[i]);
    }
    lines.push_back("");
  }
  return OutlineFile(lines);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + " ";
  return Collapse(out);
}

class MarkupComesBackAsText : public OutlinerReaders {
 protected:
  void SetUp() override {
    dir_.Write("marks.pco", MarkupOutline());
    for (const char* name : {"marks.md", "marks.opml"}) {
      RunOptions options;
      options.env = kEnvironment;
      RunResult run =
          RunTalvo({"1", "marks.pco", name, "/XI=N", "/IH=N", "/ST=1"}, dir_.path(), options);
      ASSERT_EQ(run.exitCode, 0) << run.output;
    }
  }
};

const char* kHeadingText = "<i>A & B</i> \"q\" 'a' *x* #1 [l] `c` {a} ~s~";

TEST_F(MarkupComesBackAsText, ForPandocReadingMarkdown) {
  std::string pandoc;
  ASSERT_TRUE(ReaderInstalled(kPandocTool, pandoc));
  ReadText shown = Pandoc(pandoc, "markdown", dir_.At("marks.md"));
  std::string expected = std::string("I. ") + kHeadingText + " ";
  for (const std::vector<std::string>& paragraph : kMarkupCases)
    expected += Joined(paragraph) + " ";
  EXPECT_BYTES(Collapse(shown.main), Collapse(expected));
  for (const auto& [kind, count] : shown.kinds) {
    EXPECT_TRUE(kind == "Header" || kind == "Para" || kind == "Str" || kind == "Space" ||
                kind == "SoftBreak")
        << kind << " (" << count << ")";
  }
}

TEST_F(MarkupComesBackAsText, ForCmark) {
  std::string cmark;
  ASSERT_TRUE(ReaderInstalled(kCmarkTool, cmark));
  std::string xml = Shell(cmark + " -t xml " + dir_.At("marks.md"));
  EXPECT_EQ(CmarkElements(xml, "heading"),
            std::vector<std::string>{std::string("I. ") + kHeadingText});
  std::vector<std::string> paragraphs = CmarkElements(xml, "paragraph");
  ASSERT_EQ(paragraphs.size(), kMarkupCases.size()) << xml;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    std::string expected;
    for (const std::string& line : kMarkupCases[i]) expected += line;
    EXPECT_BYTES(WithoutBlanks(paragraphs[i]), WithoutBlanks(expected));
  }
  // Only text: no emphasis, code, link, HTML, list, quote, rule or other block.
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string::npos) {
    std::size_t from = at + (xml[at + 1] == '/' ? 2 : 1);
    std::size_t end = xml.find_first_of(" />", from);
    std::string name = xml.substr(from, end - from);
    EXPECT_TRUE(name == "?xml" || name == "!DOCTYPE" || name == "document" || name == "/document" ||
                name == "heading" || name == "/heading" || name == "paragraph" ||
                name == "/paragraph" || name == "text" || name == "/text" || name == "softbreak")
        << name;
    ++at;
  }
}

TEST_F(MarkupComesBackAsText, ForPandocReadingOpml) {
  std::string pandoc, xmllint;
  ASSERT_TRUE(ReaderInstalled(kPandocTool, pandoc));
  ASSERT_TRUE(ReaderInstalled(kXmllintTool, xmllint));
  EXPECT_EQ(RunCommand({xmllint, "--noout", dir_.At("marks.opml")}, dir_.path()).exitCode, 0);
  ReadText shown = Pandoc(pandoc, "opml-smart", dir_.At("marks.opml"));
  EXPECT_EQ(title_, kHeadingText);
  std::string expected = std::string(kHeadingText) + " ";
  for (const std::vector<std::string>& paragraph : kMarkupCases)
    expected += Joined(paragraph) + " ";
  EXPECT_BYTES(Collapse(shown.main), Collapse(expected));
  for (const auto& [kind, count] : shown.kinds) {
    EXPECT_TRUE(kind == "Header" || kind == "Para" || kind == "Str" || kind == "Space" ||
                kind == "SoftBreak")
        << kind << " (" << count << ")";
  }
}

// --- A small outline, byte for byte.

TEST(OutlinerFormats, ASmallOutlineInEachFormat) {
  TempDir dir;
  dir.Write("small.pco",
            OutlineFile({".HEAD 1  First <heading>", "     Body *text* with a note.@** The note.\\",
                         ".HEAD 2  Second", "     More."}));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"small.opml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n  <head>\n"
       "    <title>First &lt;heading&gt;</title>\n"
       "    <dateCreated>Fri, 01 Jan 2027 00:00:00 GMT</dateCreated>\n  </head>\n  <body>\n"
       "    <outline text=\"First &amp;lt;heading&amp;gt;\" _number=\"I.\" "
       "_note=\"Body \\*text\\* with a note.[^1]&#10;&#10;[^1]: The note.&#10;\">\n"
       "      <outline text=\"Second\" _number=\"A.\" _note=\"More.&#10;\"/>\n"
       "    </outline>\n  </body>\n</opml>\n"},
      {"small.md",
       "# I. First \\<heading\\>\n\nBody \\*text\\* with a note.[^1]\n\n## A. Second\n\nMore.\n\n"
       "[^1]: The note.\n"},
      {"small.TXT",
       "I.   First <heading>\n     Body *text* with a note.[1]\nA.   Second\n     More.\n\n"
       "[1] The note.\n"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.env = kEnvironment;
    RunResult run =
        RunTalvo({"1", "small.pco", c.name, "/XI=N", "/IH=N", "/ST=1"}, dir.path(), options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Beginning to read Structured File\nDONE\n"), std::string::npos)
        << run.output;
    EXPECT_BYTES(dir.Read(c.name), c.bytes) << c.name;
  }
  // The version setting asks for a format as the name does.
  RunOptions options;
  options.env = kEnvironment;
  RunResult run = RunTalvo({"1", "small.pco", "small.out", "/XI=N", "/IH=N", "/ST=1", "/XR=MD"},
                           dir.path(), options);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_BYTES(dir.Read("small.out"), cases[1].bytes);
}

}  // namespace
}  // namespace talvo::e2e

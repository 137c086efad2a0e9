// How today's readers lay out the 5.0 documents: libwpd takes the position
// that every tab and indent code carries, so headings stand at their levels
// and body text with its heading, and each footnote carries its number.
// Checked in wpd2raw's trace and in LibreOffice's PDF (pdftotext with its
// layout); the PDF's pages are kept as images under the build folder, in
// artifacts/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

inline constexpr ReaderTool kPdfToTextTool{"pdftotext", "poppler-utils"};
inline constexpr ReaderTool kPdfToPpmTool{"pdftoppm", "poppler-utils"};

// A paragraph of the main text as wpd2raw opens it: left margin and
// first-line indent in inches, and its first words.
struct Opened {
  double margin = 0;
  double firstLine = 0;
  std::string text;
};

struct Trace {
  std::vector<Opened> paragraphs;
  std::vector<int> noteNumbers;
};

Trace ReadTrace(const std::string& raw) {
  Trace t;
  int depth = 0;
  bool textDue = false;
  for (const std::string& line : RawLines(raw)) {
    if (line.rfind("openFootnote(", 0) == 0) {
      ++depth;
      t.noteNumbers.push_back(static_cast<int>(RawAttribute(line, "librevenge:number")));
    } else if (line.rfind("closeFootnote", 0) == 0) {
      --depth;
    } else if (depth == 0 && line.rfind("openParagraph(", 0) == 0) {
      t.paragraphs.push_back(
          {RawAttribute(line, "fo:margin-left"), RawAttribute(line, "fo:text-indent"), ""});
      textDue = true;
    } else if (depth == 0 && textDue && line.rfind("insertText(text: ", 0) == 0) {
      t.paragraphs.back().text = line.substr(17, line.size() - 18);
      textDue = false;
    }
  }
  return t;
}

const std::vector<std::string> kLevels = {
    ".HEAD 1  One",
    "     Body one.@** First note.\\",
    ".HEAD 2  Two",
    "     Body two.",
    ".HEAD 3  Three",
    "     Body three.@** Second note.\\",
    "@L1",
    "     Aside.",
    "@R2",
    "     Quoted.",
    "@E",
    ".HEAD 1  Four",
    "     Body four.@** Third note.\\",
};

class LayoutReaders : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ReaderInstalled(kWpd2RawTool, wpd2raw_)); }

  Trace Convert(const std::string& bytes, const std::vector<std::string>& settings) {
    RunResult run = ConvertOutline(dir_, "in.pco", bytes, "out.wp", settings);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadTrace(ReadWithLibwpd(wpd2raw_, dir_, "out.wp"));
  }

  TempDir dir_;
  std::string wpd2raw_;
};

// A level-n heading's text stands n stops in, after its number and indent;
// with indented text its body paragraphs have the same margin, and the five
// blanks in front of their first line are a first-line indent of one stop.
// A command indent moves the margin on by its stops, on both sides for R.
TEST_F(LayoutReaders, LibwpdLaysOutTheLevelsAndNumbersTheNotes) {
  struct Case {
    const char* name;
    std::vector<std::string> settings;
    std::vector<Opened> expected;
  };
  const std::vector<Case> cases = {
      {"headings and text indented",
       {"/XR=50", "/XI=N", "/IH=Y", "/IT=Y", "/ST=1", "/SH=1", "/XP=N", "/PN=A"},
       {{0.5, 0, "One"},
        {0.5, 0.5, "Body one."},
        {1.0, 0, "Two"},
        {1.0, 0.5, "Body two."},
        {1.5, 0, "Three"},
        {1.5, 0.5, "Body three."},
        {2.0, 0.5, "Aside."},
        {2.5, 0.5, "Quoted."},
        {0.5, 0, "Four"},
        {0.5, 0.5, "Body four."}}},
      {"nothing indented",
       {"/XR=50", "/XI=N", "/IH=N", "/IT=N", "/ST=1", "/SH=1", "/XP=N", "/PN=F"},
       {{0.5, 0, "One"},
        {0, 0.5, "Body one."},
        {0.5, 0, "Two"},
        {0, 0.5, "Body two."},
        {0.5, 0, "Three"},
        {0, 0.5, "Body three."},
        {0.5, 0.5, "Aside."},
        {1.0, 0.5, "Quoted."},
        {0.5, 0, "Four"},
        {0, 0.5, "Body four."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trace t = Convert(OutlineFile(kLevels), c.settings);
    ASSERT_EQ(t.paragraphs.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      SCOPED_TRACE(c.expected[i].text);
      EXPECT_EQ(t.paragraphs[i].text, c.expected[i].text);
      EXPECT_DOUBLE_EQ(t.paragraphs[i].margin, c.expected[i].margin);
      EXPECT_DOUBLE_EQ(t.paragraphs[i].firstLine, c.expected[i].firstLine);
    }
    EXPECT_EQ(t.noteNumbers, (std::vector<int>{1, 2, 3}));
  }
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitAtNewlines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Where a line's text begins on the page, in characters of pdftotext's
// layout; -1 for a line that holds nothing.
int Column(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \f");
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// A line of a number alone: a note's number, at the page foot, or, set
// higher, a note's mark in the text.
bool IsNumberAlone(const std::string& line) {
  const int at = Column(line);
  return at >= 0 &&
         line.find_first_not_of("0123456789", static_cast<std::size_t>(at)) == std::string::npos;
}

// The line that begins with text (after its indent), from line from on.
std::size_t Find(const std::vector<std::string>& lines, const std::string& text,
                 std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (Column(lines[i]) >= 0 &&
        lines[i].compare(static_cast<std::size_t>(Column(lines[i])), text.size(), text) == 0) {
      return i;
    }
  }
  return lines.size();
}

// The example outlines with headings and text indented, printed by
// LibreOffice: each heading stands to the right of the heading of the level
// above it and level with those of its own level; the lines that a body
// paragraph right behind a heading wraps onto, which start at the
// paragraph's margin, stand level with the heading's text; the notes are
// numbered 1, 2, ... in order at the page foot.
TEST_F(LayoutReaders, LibreOfficePrintsTheExamplesAtTheirLevels) {
  std::string soffice, pdftotext, pdftoppm;
  ASSERT_TRUE(ReaderInstalled(kSofficeTool, soffice));
  ASSERT_TRUE(ReaderInstalled(kPdfToTextTool, pdftotext));
  ASSERT_TRUE(ReaderInstalled(kPdfToPpmTool, pdftoppm));
  struct Heading {
    int level;
    const char* text;
  };
  struct Example {
    const char* stem;
    std::vector<std::string> settings;
    std::vector<Heading> headings;
    int notes;
  };
  const std::vector<std::string> indented = {"/XR=50", "/CN=Y", "/IH=Y", "/IT=Y",
                                             "/ST=1",  "/SH=1", "/XP=N", "/PN=A"};
  auto with = [&](const char* title) {
    std::vector<std::string> s = indented;
    s.push_back(title);
    return s;
  };
  const std::vector<Example> examples = {
      {"outline",
       with("/XI=N"),
       {{1, "Rescuing Old Outlines"},
        {2, "Finding the files"},
        {3, "Checking the copy"},
        {2, "Converting"},
        {3, "After the conversion"},
        {1, "Summary"}},
       1},
      {"garden",
       with("/XI=Y"),
       {{1, "Spring"},
        {2, "Seeds and labels"},
        {2, "Watering"},
        {1, "Summer"},
        {3, "Pests"},
        {1, "Autumn"}},
       2},
      {"markup",
       with("/XI=N"),
       {{1, "Marking up the text"}, {2, "Spaces and hyphens"}, {2, "Signs"}, {1, "Summary"}},
       1},
  };
  std::vector<std::string> files;
  for (const Example& e : examples) {
    std::string bytes = FileText(SourceDir() + "/examples/" + e.stem + ".pco");
    RunResult run = ConvertOutline(dir_, std::string(e.stem) + ".pco", bytes,
                                   std::string(e.stem) + ".wp", e.settings);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    files.push_back(dir_.At(std::string(e.stem) + ".wp"));
  }
  std::string output;
  std::map<std::string, std::string> pdfs = LibreOfficeConvert(soffice, dir_, files, "pdf", output);
  const std::string artifacts =
      std::filesystem::path(TalvoBinary()).parent_path().string() + "/artifacts";
  std::filesystem::create_directories(artifacts);
  for (const Example& e : examples) {
    SCOPED_TRACE(e.stem);
    auto pdf = pdfs.find(e.stem);
    ASSERT_NE(pdf, pdfs.end()) << "LibreOffice could not open it:\n" << output;
    RunResult images =
        RunCommand({pdftoppm, "-png", "-r", "60", pdf->second, artifacts + "/" + e.stem + "-wp50"},
                   dir_.path());
    EXPECT_EQ(images.exitCode, 0) << images.output;
    RunResult text = RunCommand({pdftotext, "-layout", pdf->second, "-"}, dir_.path());
    ASSERT_EQ(text.exitCode, 0) << text.output;
    const std::vector<std::string> lines = SplitAtNewlines(text.output);

    std::map<int, int> columnOfLevel;
    std::size_t at = 0;
    int wrapped = 0;
    for (std::size_t k = 0; k < e.headings.size(); ++k) {
      const Heading& h = e.headings[k];
      SCOPED_TRACE(h.text);
      at = Find(lines, h.text, at);
      ASSERT_LT(at, lines.size()) << text.output;
      const int column = Column(lines[at]);
      if (columnOfLevel.count(h.level) != 0) {
        EXPECT_EQ(column, columnOfLevel[h.level]);
      }
      if (columnOfLevel.count(h.level - 1) != 0) {
        EXPECT_GT(column, columnOfLevel[h.level - 1]);
      }
      columnOfLevel[h.level] = column;
      // The body's first line is set in by its first-line indent; the lines
      // after it that start further left are the same paragraph's.
      const std::size_t next =
          k + 1 < e.headings.size() ? Find(lines, e.headings[k + 1].text, at + 1) : lines.size();
      if (at + 1 >= next) continue;
      const int firstLine = Column(lines[at + 1]);
      EXPECT_GT(firstLine, column) << lines[at + 1];
      for (std::size_t i = at + 2; i < next && Column(lines[i]) >= 0; ++i) {
        if (IsNumberAlone(lines[i])) continue;
        if (Column(lines[i]) >= firstLine) break;
        EXPECT_EQ(Column(lines[i]), column) << lines[i];
        ++wrapped;
      }
    }
    EXPECT_GT(wrapped, 0) << "no body paragraph wrapped:\n" << text.output;
    // At the page foot each note begins with its number at the page's margin,
    // left of all text; a number in the text stands in it, as a superscript.
    std::vector<int> numbers;
    for (const std::string& line : lines) {
      if (Column(line) == 0 && IsNumberAlone(line)) {
        numbers.push_back(std::stoi(line));
      }
    }
    std::vector<int> expected;
    for (int n = 1; n <= e.notes; ++n) expected.push_back(n);
    EXPECT_EQ(numbers, expected) << text.output;
  }
}

}  // namespace
}  // namespace talvo::e2e

// Every example outline as OpenDocument text and as Office Open XML, judged
// by the outside readers: xmllint finds every XML part well-formed; pandoc
// reads each package into its JSON form with the headers at their levels,
// the notes where the outline has them and the character formatting;
// python3-docx finds the heading styles linked to the numbering's levels;
// LibreOffice prints an outline of levels 1 to 8 with restarts (the PDFs and
// their pages as PNG are kept under the build folder, in artifacts/), and
// pdftotext reads the numbers it shows, which must be those of the page;
// LibreOffice also turns each package into the other format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "readers.h"
#include "run_binary.h"
#include "zip_reader.h"

namespace talvo::e2e {
namespace {

inline constexpr ReaderTool kXmllintTool{"xmllint", "libxml2-utils"};
inline constexpr ReaderTool kPdfToTextTool{"pdftotext", "poppler-utils"};
inline constexpr ReaderTool kPdfToPpmTool{"pdftoppm", "poppler-utils"};

struct Example {
  const char* file;
  std::vector<std::string> settings;
  std::vector<std::string> headers;  // "LEVEL TEXT", in order
  std::vector<std::string> notes;    // the start of each note's text
  std::vector<std::string> inlines;  // the kinds of spans pandoc shows
};

// Written by hand from the example outlines.
const std::vector<Example> kExamples = {
    {"outline.pco",
     {"/XI=N", "/IH=N", "/ST=1"},
     {"1 Rescuing Old Outlines", "2 Finding the files", "3 Checking the copy", "2 Converting",
      "3 After the conversion", "1 Summary"},
     // The hyphen of write-protected never breaks: U+2011.
     {"Keep the original disk write\u2011protected"},
     {"Underline"}},
    {"markup.pco",
     {"/XI=N", "/IH=Y", "/IT=Y", "/ST=2", "/SH=1", "/XP=Y"},
     {"1 Marking up the text", "2 Spaces and hyphens", "2 Signs", "1 Summary"},
     {"The signs work in notes as well."},
     {"Strong", "Subscript", "Superscript", "Underline"}},
    {"garden.pco",
     {"/XI=Y", "/CN=Y", "/IH=Y", "/IT=N", "/ST=1", "/XP=N"},
     {"1 Spring", "2 Seeds and labels", "2 Watering", "1 Summer", "3 Pests", "1 Autumn"},
     {"A simple test: squeeze a handful", "Leaves wetted in the midday sun can scorch."},
     {}},
};

// Levels 1 to 8, back up, and down again: each number restarts the deeper
// levels.
const std::vector<std::string> kLevels = {
    ".HEAD 1  One",         ".HEAD 2  Two",          ".HEAD 3  Three",       ".HEAD 4  Four",
    ".HEAD 5  Five",        ".HEAD 6  Six",          ".HEAD 7  Seven",       ".HEAD 8  Eight",
    ".HEAD 8  Eight again", ".HEAD 7  Seven again",  ".HEAD 3  Three again", ".HEAD 1  One again",
    ".HEAD 2  Two again",   ".HEAD 4  Four at once",
};
const std::vector<std::string> kLevelNumbers = {"I.", "A.", "1.",  "a.", "(1)", "(a)", "i)",
                                                "a)", "b)", "ii)", "2.", "II.", "A.",  "a."};

std::string Stem(const std::string& file) {
  return file.substr(0, file.find('.'));
}

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line.substr(prefix.size()));
    at = end + 1;
  }
  return out;
}

std::string Collapse(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

class PackageReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Example& e : kExamples) {
      for (const char* ext : {".odt", ".docx"}) {
        std::vector<std::string> args = {"1", SourceDir() + "/examples/" + e.file,
                                         Stem(e.file) + ext};
        args.insert(args.end(), e.settings.begin(), e.settings.end());
        RunResult run = RunTalvo(args, dir_.path());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_NE(run.output.find("DONE"), std::string::npos) << run.output;
      }
    }
    for (const char* name : {"levels.odt", "levels.docx", "levels.html"}) {
      RunResult run = ConvertOutline(dir_, "levels.pco", OutlineFile(kLevels), name,
                                     {"/XI=N", "/IH=Y", "/IT=Y", "/ST=1", "/SH=1", "/XP=N"});
      ASSERT_EQ(run.exitCode, 0) << run.output;
    }
  }

  std::string Shell(const std::string& command, int timeoutMs = 120000) {
    RunOptions options;
    options.timeoutMs = timeoutMs;
    RunResult run = RunCommand({"/bin/sh", "-c", command}, dir_.path(), options);
    EXPECT_EQ(run.exitCode, 0) << command << "\n" << run.output;
    return run.output;
  }

  std::string Summary(const std::string& file) {
    return Shell("/usr/bin/python3 " + SourceDir() + "/tests/e2e/package_summary.py " +
                 dir_.At(file));
  }

  TempDir dir_;
};

TEST_F(PackageReaders, EveryPartIsWellFormedAndTheMimetypeComesFirstStored) {
  std::string xmllint;
  ASSERT_TRUE(ReaderInstalled(kXmllintTool, xmllint));
  for (const Example& e : kExamples) {
    for (const char* ext : {".odt", ".docx"}) {
      const std::string file = Stem(e.file) + ext;
      SCOPED_TRACE(file);
      std::vector<testing::ZipEntry> entries;
      ASSERT_TRUE(testing::ReadZip(dir_.Read(file), entries));
      if (std::string(ext) == ".odt") {
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].name, "mimetype");
        EXPECT_EQ(entries[0].method, 0);
        EXPECT_EQ(entries[0].extraBytes, 0u);
        EXPECT_EQ(entries[0].data, "application/vnd.oasis.opendocument.text");
      }
      for (const testing::ZipEntry& part : entries) {
        if (part.name == "mimetype") continue;
        dir_.Write("part.xml", part.data);
        Shell(xmllint + " --noout part.xml 2>&1");
      }
    }
  }
}

TEST_F(PackageReaders, PandocAndPythonDocxFindHeadingsNotesAndFormatting) {
  std::string pandoc;
  ASSERT_TRUE(ReaderInstalled(kPandocTool, pandoc));
  for (const Example& e : kExamples) {
    for (const char* ext : {".odt", ".docx"}) {
      const std::string file = Stem(e.file) + ext;
      SCOPED_TRACE(file);
      const std::string facts = Summary(file);
      EXPECT_EQ(Lines(facts, "header "), e.headers) << facts;
      std::vector<std::string> notes = Lines(facts, "note ");
      ASSERT_EQ(notes.size(), e.notes.size()) << facts;
      for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].compare(0, e.notes[i].size(), e.notes[i]), 0) << notes[i];
      }
      // pandoc's ODT reader shows underlining as emphasis.
      std::vector<std::string> inlines = e.inlines;
      auto underline = std::find(inlines.begin(), inlines.end(), "Underline");
      if (std::string(ext) == ".odt" && underline != inlines.end()) {
        inlines.erase(underline);
        inlines.insert(inlines.begin(), "Emph");
      }
      EXPECT_EQ(Lines(facts, "inline "), inlines) << facts;
      if (std::string(ext) != ".docx") continue;
      std::vector<std::string> styles;
      for (const std::string& h : e.headers) {
        int level = h[0] - '0';
        styles.push_back(h.substr(2) + " | Heading " + std::to_string(level) + " | " +
                         std::to_string(level - 1));
      }
      EXPECT_EQ(Lines(facts, "style "), styles) << facts;
    }
  }
}

TEST_F(PackageReaders, LibreOfficePrintsTheNumbersThePageShows) {
  std::string soffice, pdftotext, pdftoppm;
  ASSERT_TRUE(ReaderInstalled(kSofficeTool, soffice));
  ASSERT_TRUE(ReaderInstalled(kPdfToTextTool, pdftotext));
  ASSERT_TRUE(ReaderInstalled(kPdfToPpmTool, pdftoppm));
  // The page's numbers, as it shows them.
  std::vector<std::string> pageNumbers;
  const std::string page = dir_.Read("levels.html");
  const std::string mark = "<span class=\"num\"";
  for (std::size_t at = 0; (at = page.find(mark, at)) != std::string::npos;) {
    at = page.find('>', at) + 1;
    pageNumbers.push_back(page.substr(at, page.find('<', at) - at));
  }
  EXPECT_EQ(pageNumbers, kLevelNumbers);

  std::string artifacts =
      std::filesystem::path(TalvoBinary()).parent_path().string() + "/artifacts";
  std::filesystem::create_directories(artifacts);
  const std::string profile = " -env:UserInstallation=file://" + dir_.At("profile");
  for (const char* ext : {"odt", "docx"}) {
    SCOPED_TRACE(ext);
    const std::string pdf = dir_.At(std::string(ext) + "/levels.pdf");
    Shell(soffice + profile + " --headless --norestore --convert-to pdf --outdir " + dir_.At(ext) +
              " " + dir_.At(std::string("levels.") + ext) + " 2>&1",
          240000);
    std::vector<std::string> shown;
    const std::string text = Shell(pdftotext + " -layout " + pdf + " -");
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
      const std::string heading = kLevels[i].substr(9);
      std::string line;
      for (const std::string& l : Lines(text, "")) {
        std::string c = Collapse(l);
        std::size_t at = c.find(" " + heading);
        if (at != std::string::npos && at + heading.size() + 1 == c.size()) line = c;
      }
      shown.push_back(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(shown, kLevelNumbers) << text;
    std::filesystem::copy_file(pdf, artifacts + "/levels-" + ext + ".pdf",
                               std::filesystem::copy_options::overwrite_existing);
    Shell(pdftoppm + " -png -r 60 " + pdf + " " + artifacts + "/levels-" + ext);
  }
}

TEST_F(PackageReaders, LibreOfficeTurnsEachFormatIntoTheOther) {
  std::string soffice;
  ASSERT_TRUE(ReaderInstalled(kSofficeTool, soffice));
  std::string odts, docxs;
  for (const Example& e : kExamples) {
    odts += " " + dir_.At(Stem(e.file) + ".odt");
    docxs += " " + dir_.At(Stem(e.file) + ".docx");
  }
  const std::string profile = " -env:UserInstallation=file://" + dir_.At("profile");
  Shell(soffice + profile + " --headless --norestore --convert-to docx --outdir " +
            dir_.At("to-docx") + odts + " 2>&1",
        240000);
  Shell(soffice + profile + " --headless --norestore --convert-to odt --outdir " +
            dir_.At("to-odt") + docxs + " 2>&1",
        240000);
  for (const Example& e : kExamples) {
    for (const std::string& file :
         {"to-docx/" + Stem(e.file) + ".docx", "to-odt/" + Stem(e.file) + ".odt"}) {
      SCOPED_TRACE(file);
      const std::string facts = Summary(file);
      EXPECT_EQ(Lines(facts, "header "), e.headers) << facts;
      EXPECT_EQ(Lines(facts, "note ").size(), e.notes.size()) << facts;
    }
  }
}

}  // namespace
}  // namespace talvo::e2e

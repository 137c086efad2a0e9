// Every example outline and a set of generated outlines, converted in both
// versions by the real program, opened by three independent readers: wpd2raw
// (libwpd), wp2latex and LibreOffice (a headless conversion to HTML, which
// keeps footnote text). Each document must open without error, and each
// reader must show the outline's headings and body text in order, and every
// footnote's text, in order, inside that footnote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

// The readers as the tests name them in messages and in the table below.
enum class Reader { kWpd2Raw, kWp2Latex, kLibreOffice };

const char* ReaderName(Reader reader) {
  switch (reader) {
    case Reader::kWpd2Raw:
      return "wpd2raw";
    case Reader::kWp2Latex:
      return "wp2latex";
    case Reader::kLibreOffice:
      return "LibreOffice";
  }
  return "?";
}

// libwpd skips the footnotes of a 4.2 document (wpd2raw, and LibreOffice,
// which reads WordPerfect through libwpd); wp2latex shows them.
bool ShowsWp42Footnotes(Reader reader) {
  return reader == Reader::kWp2Latex;
}

bool IsWordChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AddWords(const std::string& text, std::vector<std::string>& words) {
  std::string word;
  for (char c : text) {
    if (IsWordChar(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
}

// The words of an outline as a reader should show them: the main text
// (title, headings, body) and each footnote's text. Words are runs of ASCII
// letters and digits, so that every marker, hyphen and sign splits them:
// how a reader shows those is not asked here.
struct OutlineWords {
  std::vector<std::string> main;
  std::vector<std::vector<std::string>> notes;
};

OutlineWords WordsOf(const std::vector<std::string>& lines, bool titleFirst) {
  OutlineWords words;
  bool inNote = false;
  bool commandsActive = !titleFirst;  // a title section takes command lines as text
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string text = lines[i];
    bool heading = text.rfind(".HEAD", 0) == 0;
    if (i == 0) {
      // A title's text begins at column 11, a heading's at column 10.
      text = text.size() > (titleFirst ? 10u : 9u) ? text.substr(titleFirst ? 10 : 9) : "";
    } else if (heading) {
      commandsActive = true;
      text = text.size() > 9 ? text.substr(9) : "";
    } else if (commandsActive && text.size() >= 2 && text[0] == '@' &&
               std::string("ELRSelrs").find(text[1]) != std::string::npos) {
      continue;
    }
    // Footnotes open with "@**" and the character after it and close with a
    // backslash; a backslash in the main text is text.
    while (!text.empty()) {
      if (inNote) {
        std::size_t end = text.find('\\');
        AddWords(text.substr(0, end), words.notes.back());
        if (end == std::string::npos) break;
        inNote = false;
        text.erase(0, end + 1);
      } else {
        std::size_t start = text.find("@**");
        AddWords(text.substr(0, start), words.main);
        if (start == std::string::npos) break;
        inNote = true;
        words.notes.emplace_back();
        text.erase(0, start + 4);
      }
    }
  }
  return words;
}

// What a reader shows: the main text, and each footnote's text.
struct Shown {
  std::string main;
  std::vector<std::string> notes;
};

Shown FromRaw(const std::string& raw) {
  Shown shown;
  bool inNote = false;
  for (const std::string& line : RawLines(raw)) {
    if (line.rfind("openFootnote", 0) == 0 || line.rfind("openEndnote", 0) == 0) {
      inNote = true;
      shown.notes.emplace_back();
      continue;
    }
    if (line.rfind("closeFootnote", 0) == 0 || line.rfind("closeEndnote", 0) == 0) {
      inNote = false;
      continue;
    }
    const std::string kText = "insertText(text: ";
    std::string piece;
    if (line.rfind(kText, 0) == 0 && line.size() > kText.size()) {
      piece = line.substr(kText.size(), line.size() - kText.size() - 1);
    } else if (line.rfind("insertSpace", 0) == 0 || line.rfind("insertTab", 0) == 0 ||
               line.rfind("insertLineBreak", 0) == 0 || line.rfind("closeParagraph", 0) == 0) {
      piece = " ";
    }
    (inNote ? shown.notes.back() : shown.main) += piece;
  }
  return shown;
}

// The body of the LaTeX document, each \footnote{...} taken out into a note.
Shown FromLatex(const std::string& tex) {
  Shown shown;
  std::size_t begin = tex.find("\\begin{document}");
  begin = begin == std::string::npos ? 0 : begin + 16;
  std::size_t finish = tex.find("\\end{document}", begin);
  std::string body =
      tex.substr(begin, finish == std::string::npos ? std::string::npos : finish - begin);
  const std::string kNote = "\\footnote{";
  std::size_t at = 0;
  for (;;) {
    std::size_t note = body.find(kNote, at);
    shown.main += body.substr(at, note == std::string::npos ? std::string::npos : note - at);
    if (note == std::string::npos) break;
    std::size_t i = note + kNote.size();
    int depth = 1;
    std::string text;
    while (i < body.size() && depth > 0) {
      char c = body[i];
      if (c == '\\' && i + 1 < body.size()) {  // \{ and \} are text, \\ a line break
        text += body.substr(i, 2);
        i += 2;
        continue;
      }
      if (c == '{') ++depth;
      if (c == '}' && --depth == 0) break;
      text += c;
      ++i;
    }
    shown.notes.push_back(text);
    at = i + 1;
  }
  return shown;
}

std::string WithoutTags(const std::string& html) {
  std::string out;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  return out;
}

// LibreOffice's HTML: the footnotes stand at the end of the body, each in a
// <div id="sdfootnoteN">.
Shown FromHtml(const std::string& html, bool keepTags = false) {
  Shown shown;
  std::size_t begin = html.find("<body");
  std::string body = html.substr(begin == std::string::npos ? 0 : begin);
  const std::string kNote = "<div id=\"sdfootnote";
  std::size_t at = 0;
  for (;;) {
    std::size_t note = body.find(kNote, at);
    shown.main += body.substr(at, note == std::string::npos ? std::string::npos : note - at);
    if (note == std::string::npos) break;
    std::size_t end = body.find("</div>", note);
    shown.notes.push_back(body.substr(note, end == std::string::npos ? end : end - note));
    at = end == std::string::npos ? body.size() : end;
  }
  if (!keepTags) {
    shown.main = WithoutTags(shown.main);
    for (std::string& note : shown.notes) note = WithoutTags(note);
  }
  return shown;
}

// Empty when the words stand in text in this order (each may be part of a
// longer word, as a reader may join the halves of a hyphenated word);
// otherwise the first word missing and where the search stood.
std::string MissingInOrder(const std::vector<std::string>& words, const std::string& text) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::size_t found = text.find(words[i], at);
    if (found == std::string::npos) {
      std::string before = i > 0 ? " after \"" + words[i - 1] + "\"" : "";
      return "word " + std::to_string(i + 1) + " \"" + words[i] + "\" is missing" + before +
             "; the text from there: \"" + text.substr(at, 300) + "\"";
    }
    at = found + words[i].size();
  }
  return "";
}

std::string CollapseBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct Document {
  std::string stem;                  // names its files: stem.pco, stem.wp, stem.tex, stem.html
  std::vector<std::string> lines;    // the outline, lines without their ends
  std::string bytes;                 // the outline file as it goes to the program
  std::vector<std::string> options;  // every setting, so that no question is asked
  bool wp50 = false;

  bool TitleFirst() const {
    return std::find(options.begin(), options.end(), "/XI=Y") != options.end();
  }
  std::string Label() const { return stem + (wp50 ? " (5.0)" : " (4.2)"); }
};

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i) {
    if (bytes[i] == '\r') {
      lines.push_back(line);
      line.clear();
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += bytes[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The outline in both versions, one document each.
void AddBothVersions(std::vector<Document>& docs, const std::string& stem,
                     const std::vector<std::string>& lines, const std::vector<std::string>& options,
                     const std::string& bytes = "") {
  for (bool wp50 : {false, true}) {
    Document doc;
    doc.stem = stem + (wp50 ? "w50" : "w42");
    doc.lines = lines;
    doc.bytes = bytes.empty() ? OutlineFile(lines) : bytes;
    doc.options = {wp50 ? "/XR=50" : "/XR=42"};
    doc.options.insert(doc.options.end(), options.begin(), options.end());
    doc.wp50 = wp50;
    docs.push_back(doc);
  }
}

class ReadersCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const ReaderTool& tool : {kWpd2RawTool, kWp2LatexTool, kSofficeTool}) {
      std::string path;
      ASSERT_TRUE(ReaderInstalled(tool, path));
      paths_[tool.program] = path;
    }
  }

  // Converts every document, has each reader open it and checks what each
  // shows against the outline's words.
  void Judge(const std::vector<Document>& docs) {
    std::vector<std::string> files;
    for (const Document& doc : docs) {
      SCOPED_TRACE(doc.Label());
      RunResult run =
          ConvertOutline(dir_, doc.stem + ".pco", doc.bytes, doc.stem + ".wp", doc.options);
      ASSERT_EQ(run.exitCode, 0) << run.output;
      ASSERT_NE(run.output.find("DONE"), std::string::npos) << run.output;
      files.push_back(dir_.At(doc.stem + ".wp"));

      raw_[doc.stem] = ReadWithLibwpd(paths_["wpd2raw"], dir_, doc.stem + ".wp");
      ExpectShown(doc, Reader::kWpd2Raw, FromRaw(raw_[doc.stem]));

      RunResult tex = RunCommand(
          {paths_["wp2latex"], "-S", dir_.At(doc.stem + ".wp"), dir_.At(doc.stem + ".tex")},
          dir_.path());
      EXPECT_EQ(tex.exitCode, 0) << tex.output;
      ASSERT_TRUE(dir_.Exists(doc.stem + ".tex")) << tex.output;
      ExpectShown(doc, Reader::kWp2Latex, FromLatex(dir_.Read(doc.stem + ".tex")));
    }
    html_ = LibreOfficeHtml(files);
    for (const Document& doc : docs) {
      SCOPED_TRACE(doc.Label());
      auto it = html_.find(doc.stem);
      ASSERT_NE(it, html_.end()) << "LibreOffice could not open it:\n" << sofficeOutput_;
      ExpectShown(doc, Reader::kLibreOffice, FromHtml(it->second));
    }
  }

  void ExpectShown(const Document& doc, Reader reader, const Shown& shown) {
    SCOPED_TRACE(ReaderName(reader));
    OutlineWords words = WordsOf(doc.lines, doc.TitleFirst());
    EXPECT_EQ(MissingInOrder(words.main, shown.main), "") << "in the main text";
    if (!doc.wp50 && !ShowsWp42Footnotes(reader)) return;
    ASSERT_EQ(shown.notes.size(), words.notes.size()) << "footnotes shown";
    for (std::size_t i = 0; i < words.notes.size(); ++i) {
      EXPECT_EQ(MissingInOrder(words.notes[i], shown.notes[i]), "") << "in footnote " << i + 1;
    }
  }

  std::map<std::string, std::string> LibreOfficeHtml(const std::vector<std::string>& files) {
    return e2e::LibreOfficeHtml(paths_["soffice"], dir_, files, sofficeOutput_);
  }

  TempDir dir_;
  std::map<std::string, std::string> paths_;
  // What the readers made of each document, by stem.
  std::map<std::string, std::string> raw_;
  std::map<std::string, std::string> html_;
  std::string sofficeOutput_;
};

TEST_F(ReadersCorpus, EveryExampleOutlineInBothVersions) {
  std::vector<std::filesystem::path> examples;
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir() + "/examples")) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".pco") examples.push_back(entry.path());
  }
  std::sort(examples.begin(), examples.end());
  ASSERT_NE(std::find(examples.begin(), examples.end(),
                      std::filesystem::path(SourceDir() + "/examples/outline.pco")),
            examples.end());

  std::vector<Document> docs;
  for (std::size_t i = 0; i < examples.size(); ++i) {
    std::ifstream in(examples[i], std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines = SplitLines(bytes);
    ASSERT_FALSE(lines.empty()) << examples[i];
    // An example that opens at level 0 is converted with a centred title.
    bool title = lines[0].size() > 6 && lines[0][6] == '0';
    std::vector<std::string> options = {title ? "/XI=Y" : "/XI=N",
                                        title ? "/CN=Y" : "/CN=N",
                                        "/IH=N",
                                        "/IT=N",
                                        "/ST=1",
                                        "/SH=1",
                                        "/XP=N",
                                        "/PN=F"};
    // Short stems: the program takes DOS names.
    AddBothVersions(docs, "ex" + std::to_string(i + 1), lines, options, bytes);
  }
  Judge(docs);
}

// The structured file's in-line markers.
const std::string kUnderlineOn = "\xF4";
const std::string kUnderlineOff = "\xF5";
const std::string kBoldOn = "\x9D";
const std::string kBoldOff = "\x9C";
const std::string kHalfUp = "\xBE";
const std::string kHalfDown = "\xBF";
const std::string kHardSpace = "\xFA";
const std::string kSoftHyphen = "\xF7";
const std::string kPlainHyphen = "\xF6";
const std::string kSection = "\x15";
const std::string kSectionAlt = "\xE8";
const std::string kParagraph = "\x14";
const std::string kParagraphAlt = "\xE3";

// A title, headings at every level, commands, footnotes and every in-line
// marker.
const std::vector<std::string> kFeatureOutline = {
    ".HEAD 0   The Garden Year",
    "a handbook for beginners",
    "",
    ".HEAD 1  Spring work",
    "     Turn the beds once the frost has gone. Rake the soil",
    "fine and sow the first rows.@** Early sowing needs a cloche",
    "on cold nights and a",
    "watchful eye.\\ Keep notes of every row.",
    ".HEAD 2  Seeds " + kUnderlineOn + "and" + kUnderlineOff + " " + kBoldOn + "labels" + kBoldOff,
    "     Buy seed from a trusted grower and label it " + kUnderlineOn + "at once" + kUnderlineOff +
        ".",
    "A " + kBoldOn + "bold" + kBoldOff + " claim, H" + kHalfDown + "2" + kHalfUp + "O and m" +
        kHalfUp + "2" + kHalfDown + " in one line.",
    ".HEAD 3  Beans",
    "          Indented by two stops, with Mr." + kHardSpace + "Smith and a",
    "soft" + kSoftHyphen + "hyphen, a conver@-sion, a well-known fact -- a dash,",
    "a plain" + kPlainHyphen + "hyphen and a tab\there.",
    ".HEAD 4  Runner beans",
    "     See " + kSection + " 12, " + kSectionAlt + " 13, " + kParagraph + " 4 and " +
        kParagraphAlt + " 5 of the rules.",
    ".HEAD 5  Poles",
    ".HEAD 6  Ties",
    ".HEAD 7  Knots",
    "     A clove hitch holds well.@** A one-line note with " + kBoldOn + "bold" + kBoldOff + ".\\",
    "@L2",
    "     An aside set in by two stops.",
    "@E",
    "@R1",
    "     A quotation set in from both sides.",
    "@E",
    "@S2",
    "     Spacing set by a command.",
    "@S1",
    ".HEAD 1  Autumn work",
    "     Clear the beds and spread compost.",
};

// No title: levels 1 to 7, and footnotes of every shape.
const std::vector<std::string> kFootnoteOutline = {
    ".HEAD 1  Notes of every kind",
    "     A paragraph that begins plainly and carries a note@** First",
    "note, which runs over",
    "three lines of the file.\\ in its second line.",
    ".HEAD 2  Two on a line",
    "     One@** Note one.\\ two@** Note two.\\ three, and the line goes on.",
    ".HEAD 3  At the end of a line",
    "     This sentence closes with a note.@** Closing note.\\",
    "The next line goes on in the same paragraph.",
    ".HEAD 4  Empty",
    "     An empty note follows@** \\ and the text goes on.",
    ".HEAD 5  Marked",
    "     A note with markers@** Note with " + kUnderlineOn + "under" + kUnderlineOff + ", " +
        kBoldOn + "bold" + kBoldOff + " and " + kSection + " 7.\\ here.",
    ".HEAD 6  Commands in a note",
    "     The note holds a command@** Note text",
    "@L1",
    " set in by one stop.\\ back in the text.",
    ".HEAD 7  Deepest heading",
    "     The last words of the outline.",
};

// An outline that opens at level 0 without a title: the levels stay as read.
const std::vector<std::string> kLevelZeroOutline = {
    ".HEAD 0  Preface",      "     Words before the first chapter.",
    ".HEAD 1  Chapter one",  "     Body of chapter one.",
    ".HEAD 2  Section",      "     Body of the section.",
    ".HEAD 6  Deepest kept", "     Body at the deepest level kept for 4.2.",
};

// Long enough for many writes of the output, with footnotes throughout, so
// that footnotes meet the points where the output is written out.
std::vector<std::string> LongOutline() {
  std::vector<std::string> lines = {".HEAD 1  Long record"};
  for (int i = 0; i < 300; ++i) {
    if (i % 25 == 0) lines.push_back(".HEAD 2  Part " + std::to_string(i / 25 + 1));
    std::string n = std::to_string(i);
    lines.push_back("     Entry " + n + " tells of the day's work in the garden and");
    if (i % 7 == 0) {
      lines.push_back("what came of it.@** Note " + n + " adds a detail that runs over");
      lines.push_back("two lines of the file.\\ Then entry " + n + " ends.");
    } else {
      lines.push_back("what came of it.");
    }
  }
  return lines;
}

// Words numbered from first on, each followed by a blank: n of them.
std::string NumberedWords(int first, int n) {
  std::string words;
  for (int i = first; i < first + n; ++i) words += "w" + std::to_string(i) + " ";
  return words;
}

// Lines longer than 255 characters, broken where the reader must: markers,
// a footnote and a tab on both sides of the breaks, a word longer than a
// line, and a command line that is cut.
std::vector<std::string> LongLineOutline() {
  return {
      ".HEAD 1  Long lines",
      "     " + NumberedWords(1, 40) + kUnderlineOn + NumberedWords(41, 20) + kUnderlineOff +
          NumberedWords(61, 5) + kBoldOn + "bold" + kBoldOff + " " + NumberedWords(66, 30) +
          "@** note " + NumberedWords(96, 50) + "\\ " + NumberedWords(146, 40) + "a\tb " +
          NumberedWords(186, 60),
      "next line.",
      "@L1" + std::string(300, '9'),
      "     " + std::string(400, 'z') + " " + NumberedWords(246, 10),
      "@E",
      ".HEAD 2  After",
      "     " + NumberedWords(256, 120) + "end.",
  };
}

TEST_F(ReadersCorpus, GeneratedOutlinesWithEveryFeature) {
  std::vector<Document> docs;
  const std::vector<std::vector<std::string>> featureSettings = {
      {"/XI=Y", "/CN=Y", "/IH=Y", "/IT=Y", "/ST=2", "/SH=2", "/XP=Y", "/PN=A"},
      {"/XI=Y", "/CN=N", "/IH=N", "/IT=N", "/ST=1", "/SH=1", "/XP=N", "/PN=F"},
      {"/XI=Y", "/CN=Y", "/IH=N", "/IT=N", "/ST=2", "/SH=1", "/XP=Y", "/PN=F"},
      {"/XI=Y", "/CN=N", "/IH=Y", "/IT=Y", "/ST=1", "/SH=2", "/XP=N", "/PN=A"},
  };
  for (std::size_t i = 0; i < featureSettings.size(); ++i) {
    AddBothVersions(docs, "f" + std::to_string(i + 1), kFeatureOutline, featureSettings[i]);
  }
  AddBothVersions(docs, "n1", kFootnoteOutline,
                  {"/XI=N", "/CN=N", "/IH=Y", "/IT=Y", "/ST=1", "/SH=1", "/XP=Y", "/PN=F"});
  AddBothVersions(docs, "n2", kFootnoteOutline,
                  {"/XI=N", "/CN=N", "/IH=N", "/IT=N", "/ST=2", "/SH=2", "/XP=N", "/PN=A"});
  AddBothVersions(docs, "z1", kLevelZeroOutline,
                  {"/XI=N", "/CN=N", "/IH=Y", "/IT=N", "/ST=1", "/SH=1", "/XP=N", "/PN=A"});
  AddBothVersions(docs, "l1", LongOutline(),
                  {"/XI=N", "/CN=N", "/IH=N", "/IT=N", "/ST=1", "/SH=1", "/XP=Y", "/PN=F"});
  AddBothVersions(docs, "ll", LongLineOutline(),
                  {"/XI=N", "/CN=N", "/IH=Y", "/IT=Y", "/ST=2", "/SH=1", "/XP=N", "/PN=A"});
  Judge(docs);
}

// How each reader shows each in-line marker, as the Debian 12 readers do.
// The 4.2 side of libwpd drops the hard space, the soft hyphen and the hard
// hyphen and ignores the half-line shifts; wp2latex turns the 4.2 shifts into
// vertical moves. An empty entry is not checked.
struct MarkerCase {
  const char* feature;
  std::string outline;  // the text in the structured file
  std::string raw42;    // wpd2raw, text only (LibreOffice shows libwpd's attributes)
  std::string raw50;
  std::string tex42;
  std::string tex50;
  std::string html42;  // LibreOffice's HTML, tags other than u, b, sub and sup removed
  std::string html50;
};

// Characters that readers show in UTF-8.
const std::string kNbsp = "\u00A0";
const std::string kShy = "\u00AD";
const std::string kSectionSign = "\u00A7";
const std::string kPilcrow = "\u00B6";

const MarkerCase kMarkerCases[] = {
    {"underline", "an " + kUnderlineOn + "underlined phrase" + kUnderlineOff + " here", "", "",
     "an \\uline{underlined phrase} here", "an \\uline{underlined phrase} here",
     "an <u>underlined phrase</u> here", "an <u>underlined phrase</u> here"},
    {"bold", "a " + kBoldOn + "bold phrase" + kBoldOff + " here", "", "",
     "a {\\bfseries bold phrase} here", "a {\\bfseries bold phrase} here",
     "a <b>bold phrase</b> here", "a <b>bold phrase</b> here"},
    {"subscript", "water H" + kHalfDown + "2" + kHalfUp + "O here", "water H2O here",
     "water H2O here", "water H\\vspace*{-0.50ex}2\\vspace*{0.50ex}O here",
     "water H$_{{\\rm 2}}$O here", "water H2O here", "water H<sub>2</sub>O here"},
    {"superscript", "area m" + kHalfUp + "2" + kHalfDown + " here", "area m2 here", "area m2 here",
     "area m\\vspace*{0.50ex}2\\vspace*{-0.50ex} here", "area m$^{{\\rm 2}}$ here", "area m2 here",
     "area m<sup>2</sup> here"},
    {"hard space", "Mr." + kHardSpace + "Smith", "Mr.Smith", "Mr." + kNbsp + "Smith", "Mr.~Smith",
     "Mr.~Smith", "Mr.Smith", "Mr.&nbsp;Smith"},
    {"soft hyphen F7", "extra" + kSoftHyphen + "ordinary", "extraordinary",
     "extra" + kShy + "ordinary", "extra\\-ordinary", "extra\\-ordinary", "extraordinary",
     "extra&shy;ordinary"},
    {"soft hyphen @-", "counter@-balance", "counterbalance", "counter" + kShy + "balance",
     "counter\\-balance", "counter\\-balance", "counterbalance", "counter&shy;balance"},
    {"hard hyphen", "well-known", "wellknown", "well-known", "well-known", "well-known",
     "wellknown", "well-known"},
    {"plain hyphen F6", "plain" + kPlainHyphen + "hyphen", "plain-hyphen", "plain-hyphen",
     "plain$-$hyphen", "plain$-$hyphen", "plain-hyphen", "plain-hyphen"},
    {"dash", "fact -- a dash", "fact -- a dash", "fact -- a dash", "fact $-$$-$ a dash",
     "fact $-$$-$ a dash", "fact -- a dash", "fact -- a dash"},
    {"section sign 15", "rule " + kSection + " 12", "rule " + kSectionSign + " 12",
     "rule " + kSectionSign + " 12", "rule \\S 12", "rule \\S 12", "rule " + kSectionSign + " 12",
     "rule " + kSectionSign + " 12"},
    {"section sign E8", "rule " + kSectionAlt + " 13", "rule " + kSectionSign + " 13",
     "rule " + kSectionSign + " 13", "rule \\S 13", "rule \\S 13", "rule " + kSectionSign + " 13",
     "rule " + kSectionSign + " 13"},
    {"paragraph sign 14", "clause " + kParagraph + " 4", "clause " + kPilcrow + " 4",
     "clause " + kPilcrow + " 4", "clause \\P 4", "clause \\P 4", "clause " + kPilcrow + " 4",
     "clause " + kPilcrow + " 4"},
    {"paragraph sign E3", "clause " + kParagraphAlt + " 5", "clause " + kPilcrow + " 5",
     "clause " + kPilcrow + " 5", "clause \\P 5", "clause \\P 5", "clause " + kPilcrow + " 5",
     "clause " + kPilcrow + " 5"},
};

// Keeps the tags that show an in-line attribute.
std::string AttributeTagsOnly(const std::string& html) {
  std::string out;
  std::size_t at = 0;
  while (at < html.size()) {
    std::size_t open = html.find('<', at);
    out += html.substr(at, open == std::string::npos ? std::string::npos : open - at);
    if (open == std::string::npos) break;
    std::size_t close = html.find('>', open);
    if (close == std::string::npos) break;
    std::string tag = html.substr(open, close - open + 1);
    for (const char* kept : {"<u>", "</u>", "<b>", "</b>", "<sub>", "</sub>", "<sup>", "</sup>"}) {
      if (tag == kept) out += tag;
    }
    at = close + 1;
  }
  return out;
}

TEST_F(ReadersCorpus, EachReaderShowsTheInLineMarkers) {
  // One paragraph per marker, so that the cases cannot run into each other.
  std::vector<std::string> lines = {".HEAD 1  Markers"};
  for (const MarkerCase& c : kMarkerCases) lines.push_back("     " + c.outline);
  std::vector<Document> docs;
  AddBothVersions(docs, "mk", lines,
                  {"/XI=N", "/CN=N", "/IH=N", "/IT=N", "/ST=1", "/SH=1", "/XP=N", "/PN=F"});
  Judge(docs);
  if (HasFatalFailure()) return;

  for (const Document& doc : docs) {
    SCOPED_TRACE(doc.Label());
    std::string raw = CollapseBlanks(FromRaw(raw_[doc.stem]).main);
    std::string tex = CollapseBlanks(FromLatex(dir_.Read(doc.stem + ".tex")).main);
    std::string page = CollapseBlanks(AttributeTagsOnly(FromHtml(html_[doc.stem], true).main));
    for (const MarkerCase& c : kMarkerCases) {
      SCOPED_TRACE(c.feature);
      const std::string& rawWanted = doc.wp50 ? c.raw50 : c.raw42;
      const std::string& texWanted = doc.wp50 ? c.tex50 : c.tex42;
      const std::string& htmlWanted = doc.wp50 ? c.html50 : c.html42;
      if (!rawWanted.empty()) {
        EXPECT_NE(raw.find(rawWanted), std::string::npos) << raw;
      }
      EXPECT_NE(tex.find(texWanted), std::string::npos) << tex;
      EXPECT_NE(page.find(htmlWanted), std::string::npos) << page;
    }
  }
}

}  // namespace
}  // namespace talvo::e2e

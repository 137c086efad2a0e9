// Every example outline as a web page, judged by a browser and two word
// processors: headless Chromium loads each page (its DOM must hold the
// headings with their numbers, the paragraphs and the footnotes in order,
// and a screenshot of it is kept under the build folder, in artifacts/);
// LibreOffice turns each page into a flat ODT whose headings carry the
// heading style of their level; pandoc reads each page into its JSON form
// with the same headings and levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pandoc_json.h"
#include "readers.h"
#include "run_binary.h"

namespace talvo::e2e {
namespace {

struct Block {
  std::string tag;   // h1 to h6, or p
  std::string text;  // the text the block begins with, numbers included
};

struct Example {
  const char* file;
  std::vector<std::string> settings;
  std::string title;
  std::vector<Block> blocks;       // the main text's blocks, blank lines left out
  std::vector<std::string> notes;  // the start of each footnote's text
};

// Written by hand from the example outlines.
const std::vector<Example> kExamples = {
    {"outline.pco",
     {"/XI=N", "/IH=N", "/ST=1"},
     "Rescuing Old Outlines",
     {{"h1",
       "I.\u00A0"
       "Rescuing Old Outlines"},
      {"p", "Outlines written years ago still hold good thinking -- plans, notes"},
      {"h2",
       "A.\u00A0"
       "Finding the files"},
      {"p", "Old outlines sit on floppy disks"},
      {"h3",
       "1.\u00A0"
       "Checking the copy"},
      {"p", "Look at the first line of the copy"},
      {"h2",
       "B.\u00A0"
       "Converting"},
      {"p", "Each heading becomes a numbered paragraph"},
      {"p", "Asides like this one stand two stops in"},
      {"h3",
       "1.\u00A0"
       "After the conversion"},
      {"p", "Read the result through once."},
      {"h1",
       "II.\u00A0"
       "Summary"},
      {"p", "Copy first, convert second, check last."}},
     {"Keep the original disk write\u2011protected"}},
    {"markup.pco",
     {"/XI=N", "/IH=Y", "/IT=Y", "/ST=2", "/SH=1", "/XP=Y"},
     "Marking up the text",
     {{"h1",
       "I.\u00A0"
       "Marking up the text"},
      {"p",
       "A structured file carries its emphasis in single bytes. Words can be underlined or "
       "set in bold, and a formula such as H2O"},
      {"h2",
       "A.\u00A0"
       "Spaces and hyphens"},
      {"p", "A hard space keeps Mr.\u00A0Smith on one line."},
      {"h2",
       "B.\u00A0"
       "Signs"},
      {"p", "The rules are in \u00A7 12 and \u00A7 14 of the club book; see \u00B6 3"},
      {"h1",
       "II.\u00A0"
       "Summary"},
      {"p", "Mark once, convert, and check the result."}},
     {"The signs work in notes as well."}},
    {"garden.pco",
     {"/XI=Y", "/CN=Y", "/IH=Y", "/IT=N", "/ST=1", "/XP=N"},
     "A Year in the Garden",
     {{"p", "A Year in the Garden"},
      {"p", "notes from a small allotment"},
      {"h1",
       "I.\u00A0"
       "Spring"},
      {"p", "The soil wakes slowly."},
      {"h2",
       "A.\u00A0"
       "Seeds and labels"},
      {"p", "Write every label before sowing"},
      {"p", "A label that fades by June"},
      {"h2",
       "B.\u00A0"
       "Watering"},
      {"p", "Water at the roots in the evening."},
      {"h1",
       "II.\u00A0"
       "Summer"},
      {"p", "Pick beans every other day"},
      {"h3",
       "1.\u00A0"
       "Pests"},
      {"p", "Net the cabbages against butterflies"},
      {"h1",
       "III.\u00A0"
       "Autumn"},
      {"p", "Clear the spent crops"}},
     {"A simple test: squeeze a handful", "Leaves wetted in the midday sun can scorch."}},
};

std::string Stem(const Example& e) {
  std::string s = e.file;
  return s.substr(0, s.find('.'));
}

// --- A little markup reading: tags dropped, the entities the page and the
// readers write decoded, white space run together.

std::string TextOf(const std::string& markup) {
  static const std::map<std::string, std::string> kEntities = {
      {"amp", "&"}, {"lt", "<"},   {"gt", ">"},       {"quot", "\""},
      {"#39", "'"}, {"apos", "'"}, {"nbsp", "\u00A0"}};
  std::string out;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] == '<') {
      std::size_t end = markup.find('>', i);
      if (end == std::string::npos) break;
      i = end;
    } else if (markup[i] == '&') {
      std::size_t end = markup.find(';', i);
      auto it = end == std::string::npos ? kEntities.end()
                                         : kEntities.find(markup.substr(i + 1, end - i - 1));
      if (it == kEntities.end()) {
        out += '&';
      } else {
        out += it->second;
        i = end;
      }
    } else {
      out += markup[i];
    }
  }
  return Collapse(out);
}

// The elements named tag (with any attributes) in markup, in order: their
// attributes and their content. Elements of one name do not nest here.
struct Element {
  std::string attributes;
  std::string content;
};
std::vector<Element> Elements(const std::string& markup, const std::string& tag) {
  std::vector<Element> out;
  std::size_t at = 0;
  for (;;) {
    std::size_t open = markup.find("<" + tag, at);
    if (open == std::string::npos) break;
    std::size_t nameEnd = open + 1 + tag.size();
    if (nameEnd >= markup.size() || (markup[nameEnd] != '>' && markup[nameEnd] != ' ')) {
      at = nameEnd;
      continue;
    }
    std::size_t gt = markup.find('>', nameEnd);
    std::size_t close = markup.find("</" + tag + ">", gt);
    if (gt == std::string::npos || close == std::string::npos) break;
    out.push_back({markup.substr(nameEnd, gt - nameEnd), markup.substr(gt + 1, close - gt - 1)});
    at = close;
  }
  return out;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

class HtmlReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Example& e : kExamples) {
      std::string source = SourceDir() + "/examples/" + e.file;
      std::string page = Stem(e) + ".html";
      std::vector<std::string> args = {"1", source, page};
      args.insert(args.end(), e.settings.begin(), e.settings.end());
      RunResult run = RunTalvo(args, dir_.path());
      ASSERT_EQ(run.exitCode, 0) << run.output;
      ASSERT_NE(run.output.find("DONE"), std::string::npos) << run.output;
      ASSERT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
      ASSERT_TRUE(dir_.Exists(page));
    }
  }

  std::string Page(const Example& e) const { return dir_.At(Stem(e) + ".html"); }

  // Runs a shell command line in the folder; its standard output.
  std::string Shell(const std::string& command, int timeoutMs = 120000) {
    RunOptions options;
    options.timeoutMs = timeoutMs;
    RunResult run = RunCommand({"/bin/sh", "-c", command}, dir_.path(), options);
    EXPECT_EQ(run.exitCode, 0) << command << "\n" << run.output;
    return run.output;
  }

  TempDir dir_;
};

std::string ChromiumCommand(const std::string& chromium, const std::string& profile) {
  // Chromium refuses to run as root inside its sandbox.
  std::string command = chromium + (geteuid() == 0 ? " --no-sandbox" : "") +
                        " --headless --disable-gpu --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --hide-scrollbars"
                        " --user-data-dir=" +
                        profile;
  return command;
}

TEST_F(HtmlReaders, ChromiumShowsHeadingsNumbersParagraphsAndFootnotesInOrder) {
  std::string chromium;
  ASSERT_TRUE(ReaderInstalled(kChromiumTool, chromium));
  std::string artifacts =
      std::filesystem::path(TalvoBinary()).parent_path().string() + "/artifacts";
  std::filesystem::create_directories(artifacts);
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    std::string base = ChromiumCommand(chromium, dir_.At("profile-" + Stem(e)));
    std::string dom = Shell(base + " --dump-dom file://" + Page(e) + " 2>/dev/null");
    ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;

    EXPECT_EQ(TextOf(Elements(dom, "title").at(0).content), e.title);
    // The main text: everything before the notes, block by block.
    std::string main = dom.substr(0, dom.find("<section id=\"footnotes\""));
    std::vector<Block> shown;
    for (std::size_t at = main.find("<body>"); at < main.size();) {
      std::size_t open = main.find('<', at + 1);
      if (open == std::string::npos) break;
      at = open;
      std::string tag;
      for (std::size_t i = open + 1; i < main.size() && std::isalnum(main[i]); ++i) tag += main[i];
      if (tag != "p" && !(tag.size() == 2 && tag[0] == 'h')) continue;
      std::size_t gt = main.find('>', open);
      std::size_t close = main.find("</" + tag + ">", gt);
      ASSERT_NE(close, std::string::npos) << main.substr(open, 200);
      std::string attributes = main.substr(open, gt - open);
      if (attributes.find("blank") == std::string::npos) {
        shown.push_back({tag, TextOf(main.substr(gt + 1, close - gt - 1))});
      }
      at = close;
    }
    ASSERT_EQ(shown.size(), e.blocks.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].tag, e.blocks[i].tag) << "block " << i << ": " << shown[i].text;
      EXPECT_TRUE(StartsWith(shown[i].text, e.blocks[i].text))
          << "block " << i << ": " << shown[i].text;
    }
    // Each footnote: a numbered link in the text to its note, and back.
    std::vector<Element> refs;
    for (const Element& a : Elements(main, "a")) {
      if (a.attributes.find("class=\"footnote-ref\"") != std::string::npos) refs.push_back(a);
    }
    std::vector<Element> notes = Elements(dom, "li");
    ASSERT_EQ(refs.size(), e.notes.size());
    ASSERT_EQ(notes.size(), e.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
      std::string n = std::to_string(i + 1);
      EXPECT_EQ(TextOf(refs[i].content), n);
      EXPECT_NE(refs[i].attributes.find("href=\"#fn" + n + "\""), std::string::npos);
      EXPECT_NE(notes[i].attributes.find("id=\"fn" + n + "\""), std::string::npos);
      EXPECT_NE(notes[i].content.find("href=\"#fnref" + n + "\""), std::string::npos);
      EXPECT_TRUE(StartsWith(TextOf(notes[i].content), e.notes[i])) << TextOf(notes[i].content);
    }

    std::string shot = artifacts + "/" + Stem(e) + ".png";
    std::filesystem::remove(shot);
    Shell(ChromiumCommand(chromium, dir_.At("shot-" + Stem(e))) +
          " --window-size=900,1200 --screenshot=" + shot + " file://" + Page(e) +
          " >/dev/null 2>&1");
    EXPECT_GT(std::filesystem::exists(shot) ? std::filesystem::file_size(shot) : 0u, 1000u);
  }
}

// The headings of a reader, with their levels, against the example's.
void ExpectHeadings(const std::vector<std::pair<int, std::string>>& shown, const Example& e) {
  std::vector<std::pair<int, std::string>> expected;
  for (const Block& b : e.blocks) {
    if (b.tag[0] == 'h') expected.push_back({b.tag[1] - '0', b.text});
  }
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].first, expected[i].first) << shown[i].second;
    EXPECT_EQ(shown[i].second, expected[i].second);
  }
}

// The attribute name="..." of a tag's text.
std::string Attribute(const std::string& attributes, const std::string& name) {
  std::size_t at = attributes.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  at += name.size() + 3;
  return attributes.substr(at, attributes.find('"', at) - at);
}

TEST_F(HtmlReaders, LibreOfficeGivesHeadingsTheHeadingStyleOfTheirLevel) {
  std::string soffice;
  ASSERT_TRUE(ReaderInstalled(kSofficeTool, soffice));
  std::string pages;
  for (const Example& e : kExamples) pages += " " + Page(e);
  // Writer's own HTML import: the Writer/Web one keeps no outline level for h1.
  Shell(soffice + " -env:UserInstallation=file://" + dir_.At("profile") +
            " --headless --norestore \"--infilter=HTML (StarWriter)\" --convert-to fodt"
            " --outdir " +
            dir_.At("odt") + pages + " 2>&1",
        240000);
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    std::string odt = dir_.Read("odt/" + Stem(e) + ".fodt");
    ASSERT_FALSE(odt.empty());
    // Each style's parent, to follow a heading's style to a heading style.
    std::map<std::string, std::string> parents;
    for (const Element& style : Elements(odt, "style:style")) {
      parents[Attribute(style.attributes, "style:name")] =
          Attribute(style.attributes, "style:parent-style-name");
    }
    for (std::size_t at = 0; (at = odt.find("<style:style ", at)) != std::string::npos; ++at) {
      std::string tag = odt.substr(at, odt.find('>', at) - at);
      parents[Attribute(tag, "style:name")] = Attribute(tag, "style:parent-style-name");
    }
    std::vector<std::pair<int, std::string>> shown;
    for (const Element& h : Elements(odt, "text:h")) {
      int level = std::stoi(Attribute(h.attributes, "text:outline-level"));
      std::string style = Attribute(h.attributes, "text:style-name");
      std::string heading = "Heading_20_" + std::to_string(level);
      for (int hops = 0; hops < 8 && style != heading && !style.empty(); ++hops) {
        style = parents[style];
      }
      EXPECT_EQ(style, heading) << TextOf(h.content);
      shown.push_back({level, TextOf(h.content)});
    }
    ExpectHeadings(shown, e);
  }
}

TEST_F(HtmlReaders, PandocReadsTheSameHeadingsAndLevels) {
  std::string pandoc;
  ASSERT_TRUE(ReaderInstalled(kPandocTool, pandoc));
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    std::string json = Shell(pandoc + " -f html -t json " + Page(e) + " 2>/dev/null");
    Json doc;
    ASSERT_TRUE(ReadJson(json, doc)) << json.substr(0, 300);
    const Json* blocks = doc.Field("blocks");
    ASSERT_NE(blocks, nullptr);
    std::vector<std::pair<int, std::string>> shown;
    for (const Json& b : blocks->items) {
      const Json* t = b.Field("t");
      if (t == nullptr || t->text != "Header") continue;
      const Json& c = *b.Field("c");
      std::string text;
      Stringify(c.items.at(2), text);
      shown.push_back({static_cast<int>(c.items.at(0).number), Collapse(text)});
    }
    ExpectHeadings(shown, e);
  }
}

// The Nu Html Checker finds no error in any page: the examples, the pages
// of the conversion corpus, and pages of outlines that hold every marker,
// notes, a language and long lines. A jump of outline levels (h2 then h4) is
// the outline's own structure, kept as it is: that one message is left out.
TEST_F(HtmlReaders, TheValidatorFindsNoErrorInAnyPage) {
  const char* given = std::getenv("TALVO_VNU_JAR");
  std::string jar = given != nullptr ? given : "";
  if (jar.empty()) {
    RunResult where = RunCommand({SourceDir() + "/scripts/ensure-validator.sh", "--where"},
                                 dir_.path(), RunOptions{});
    jar = where.output.substr(0, where.output.find('\n'));
  }
  ASSERT_TRUE(!jar.empty() && std::filesystem::exists(jar))
      << "the validator is missing: scripts/ensure-validator.sh installs it (npm vnu-jar, with "
         "apt-get install default-jre-headless) and prints the path to put in TALVO_VNU_JAR";
  std::vector<std::string> pages;
  for (const Example& e : kExamples) pages.push_back(Page(e));
  int n = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(SourceDir() + "/fuzz/corpus/convert")) {
    std::string bytes = OutlineFile({".HEAD 1  Corpus"});
    std::ifstream in(entry.path(), std::ios::binary);
    bytes += std::string(std::istreambuf_iterator<char>(in), {});
    std::string page = "corpus-" + std::to_string(++n) + ".html";
    RunResult run =
        ConvertOutline(dir_, "corpus.pco", bytes, page, {"/XI=N", "/IH=Y", "/IT=Y", "/ST=1"});
    if (run.exitCode == 0) pages.push_back(dir_.At(page));
  }
  RunResult marked = ConvertOutline(
      dir_, "marked.pco",
      OutlineFile({".HEAD 0   A <title> & \"more\"", ".HEAD 1  First",
                   "     \xF4under\xF5 \x9D"
                   "bold\x9C H\xBF"
                   "2\xBEO a\xFA"
                   "b well-known  two  blanks@** A note\\.",
                   "@L2", "     " + std::string(300, 'x'), ".HEAD 3  Deeper"}),
      "marked.html", {"/XI=Y", "/CN=Y", "/IH=Y", "/IT=Y", "/ST=1", "/XL=en-GB", "/XP=Y"});
  ASSERT_EQ(marked.exitCode, 0) << marked.output;
  pages.push_back(dir_.At("marked.html"));
  std::string list;
  for (const std::string& page : pages) list += " " + page;
  RunOptions options;
  options.timeoutMs = 120000;
  RunResult check = RunCommand(
      {"/bin/sh", "-c", "java -jar " + jar + " --errors-only --format gnu" + list + " 2>&1"},
      dir_.path(), options);
  std::string errors;
  std::size_t from = 0;
  while (from < check.output.size()) {
    std::size_t end = check.output.find('\n', from);
    if (end == std::string::npos) end = check.output.size();
    std::string line = check.output.substr(from, end - from);
    from = end + 1;
    if (line.empty() || line.find("skipping") != std::string::npos) continue;
    errors += line + "\n";
  }
  EXPECT_EQ(errors, "") << pages.size() << " pages";
  EXPECT_GE(pages.size(), kExamples.size() + 5);
}

}  // namespace
}  // namespace talvo::e2e

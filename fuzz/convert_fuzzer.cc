// Fuzzes a whole conversion: the first four bytes of the input choose the
// settings (the code page among them), the rest is the structured file,
// every byte value as it comes.
// Checks, beyond the absence of crashes: the run ends with 0 or 3; the
// document is no longer than its input allows; the document walks, in
// either version, as a stream of the codes the writer makes, so that every
// byte from 80h up belongs to one of them (a 5.0 document begins with the
// 66-byte prefix, and every footnote's two length fields are equal and
// match the bytes between them). That readers open such documents is
// checked on a sample by the end-to-end tests, which can run them. With the
// page asked for, the same outline is converted once more as HTML: the page
// must be well-formed (every element closed, nothing unescaped), and its
// text, without tags, paragraph numbers and footnote links, must be the 5.0
// document's text in order, each note's text that of its footnote, and the
// text that the document events of the 5.0 stream tell (unless a heading,
// title or command line was cut in the 5.0 document, which the formats made
// from the events keep whole). The outline is then
// converted as OpenDocument text and as Office Open XML: each package must
// unzip, every part must be well-formed XML, and its text, main and notes,
// must be the events' text. Two more bits ask for OPML, Markdown or plain
// text as well: the OPML must be well-formed, and its outlines' numbers,
// texts and notes, the Markdown read back (where no character may stand
// unescaped as markup) and the plain text must hold the events' text in
// order, every number and note.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/driver.h"
#include "document_walk.h"
#include "event_log.h"
#include "fake_platform.h"
#include "in_process.h"
#include "outliner_texts.h"
#include "package_text.h"
#include "settings/conversion_settings.h"
#include "settings/run_state.h"
#include "shell/run_flow.h"
#include "wp50_events.h"
#include "wpout/wp50_characters.h"
#include "wpout/wp_codes.h"

namespace {

// The line of the check that failed is shown (both compilers fill it in).
void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}

// Text with its white space dropped: where a soft return or a tab stands as
// a blank is the page's own affair.
struct Texts {
  std::string main;
  std::vector<std::string> notes;
  std::string& Current(bool inNote) { return inNote ? notes.back() : main; }
};

void AddUtf8(std::string& out, char32_t c) {
  unsigned char bytes[4];
  std::size_t n = talvo::EncodeUtf8(c, bytes);
  out.append(reinterpret_cast<const char*>(bytes), n);
}

// The characters of a complete 5.0 document, walked on its own.
Texts Wp50Text(const std::string& doc) {
  Texts t;
  std::size_t i = 66;
  std::size_t noteEnd = 0;
  while (i < doc.size()) {
    if (noteEnd != 0 && i == noteEnd) {
      i += 4;
      noteEnd = 0;
      continue;
    }
    std::string& out = t.Current(noteEnd != 0);
    unsigned char b = static_cast<unsigned char>(doc[i]);
    if (b >= 0xD0) {
      unsigned length = talvo::testing::Wp50Word(doc, i + 2);
      if (b == 0xD6) {
        t.notes.emplace_back();
        noteEnd = i + length;
        i += 20;
      } else {
        i += 4 + length;
      }
      continue;
    }
    if (b >= 0xC0) {
      if (b == 0xC0) {
        AddUtf8(out, talvo::wp::UnicodeOfWp50Character(static_cast<unsigned char>(doc[i + 2]),
                                                       static_cast<unsigned char>(doc[i + 1])));
      }
      i += talvo::wp::Wp50FixedCodeSize(b);
      continue;
    }
    ++i;
    if (b == 0x09 || b == 0x0A || b == 0x0B || b == 0x0C || b == 0x0D || b == 0x83 || b == ' ') {
      continue;
    }
    if (b == 0xA0) {
      AddUtf8(out, 0xA0);
    } else if (b == 0xA9) {
      AddUtf8(out, 0x2011);
    } else if (b == 0xAC) {
      AddUtf8(out, 0xAD);
    } else if (b > 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      AddUtf8(out, talvo::kReplacementCharacter);
    }
  }
  return t;
}

void DropNoBreakSpaces(std::string& text) {
  for (std::size_t at; (at = text.find("\xC2\xA0")) != std::string::npos;) text.erase(at, 2);
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Reads the page as a strict parser would: a doctype, then elements that
// all close in order (meta and hr have no end), attribute values quoted,
// and text in which < and > never stand and & begins one of the five
// entities. Gives the body's text outside paragraph numbers and footnote
// links, the notes apart.
bool PageText(const std::string& page, Texts& t) {
  const std::string doctype = "<!DOCTYPE html>\n";
  if (page.compare(0, doctype.size(), doctype) != 0) return false;
  struct Open {
    std::string name;
    bool hidden;  // a number, a footnote link, or the head: not the document's text
  };
  std::vector<Open> stack;
  bool inNotes = false;
  std::size_t i = doctype.size();
  while (i < page.size()) {
    char c = page[i];
    if (c == '<') {
      bool end = i + 1 < page.size() && page[i + 1] == '/';
      std::size_t at = i + (end ? 2 : 1);
      std::string name;
      while (at < page.size() && IsNameChar(page[at])) name += page[at++];
      if (name.empty()) return false;
      std::string attributes;
      while (at < page.size() && page[at] != '>') {
        if (page[at] == '<') return false;
        if (page[at] == '"') {
          std::size_t close = page.find('"', at + 1);
          if (close == std::string::npos) return false;
          std::string value = page.substr(at + 1, close - at - 1);
          if (value.find_first_of("<>&") != std::string::npos) return false;
          attributes += page.substr(at, close - at + 1);
          at = close + 1;
          continue;
        }
        attributes += page[at++];
      }
      if (at >= page.size()) return false;
      i = at + 1;
      if (end) {
        if (stack.empty() || stack.back().name != name) return false;
        if (name == "section") inNotes = false;
        stack.pop_back();
        continue;
      }
      if (name == "meta" || name == "hr") continue;
      bool hidden = name == "head" || attributes.find("class=\"num\"") != std::string::npos ||
                    attributes.find("class=\"footnote-ref\"") != std::string::npos ||
                    attributes.find("class=\"footnote-back\"") != std::string::npos;
      if (!stack.empty() && stack.back().hidden) hidden = true;
      stack.push_back({name, hidden});
      if (name == "section") inNotes = true;
      if (name == "li") t.notes.emplace_back();
      if (name == "style") {
        // Its text is CSS, up to its end tag.
        std::size_t close = page.find("</style>", i);
        if (close == std::string::npos) return false;
        i = close;
      }
      continue;
    }
    if (c == '>') return false;
    std::string piece;
    ++i;
    if (c == '&') {
      static const char* kEntities[][2] = {
          {"amp;", "&"}, {"lt;", "<"}, {"gt;", ">"}, {"quot;", "\""}, {"#39;", "'"}};
      bool known = false;
      for (const auto& e : kEntities) {
        std::string name = e[0];
        if (page.compare(i, name.size(), name) == 0) {
          piece = e[1];
          i += name.size();
          known = true;
          break;
        }
      }
      if (!known) return false;
    } else if (c != ' ' && c != '\n' && c != '\t') {
      piece = c;
    }
    if (piece.empty()) continue;
    if (stack.empty()) return false;  // text outside every element
    if (!stack.back().hidden) {
      if (inNotes && t.notes.empty()) continue;  // the rule before the list
      t.Current(inNotes) += piece;
    }
  }
  return stack.empty();
}

// What an outliners' format shows is what the events of the 5.0 stream tell.
void CheckOutlinerFormat(talvo::OutputFormat format, const std::string& written,
                         const std::string& wp50) {
  using talvo::testing::ShownTexts;
  Check(written.size() <= 8192 + 16 * wp50.size());
  const bool plain = format == talvo::OutputFormat::Text;
  talvo::testing::ExpectedTexts expected(plain, !plain);
  talvo::testing::PlayWp50Document(wp50, expected);
  if (plain) {
    std::string all = expected.texts.main;
    for (const std::string& note : expected.texts.notes) all += note;
    Check(talvo::testing::WithoutBlanks(written) == all);
    return;
  }
  ShownTexts shown;
  Check(format == talvo::OutputFormat::Opml ? talvo::testing::ReadOpml(written, shown)
                                            : talvo::testing::ReadMarkdown(written, shown));
  Check(shown.main == expected.texts.main);
  Check(shown.notes == expected.texts.notes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  unsigned char a = data[0], b = data[1];
  // The underline characters: the defaults, ASCII ones, and 8-bit ones that
  // are text otherwise or bytes of the writer's own codes.
  static const unsigned char kFlagChars[] = {0xF4, 0xF5, '~', '^', '_', 0x82, 0xE1, 0xC3};
  unsigned char on = kFlagChars[data[2] % 8], off = kFlagChars[data[3] % 8];

  std::string text;
  if (b & 0x80) text = ".HEAD 1  Title\r\n";
  text.append(reinterpret_cast<const char*>(data) + 4, size - 4);

  // With the page asked for, 5.0 first, for the page to be compared with;
  // two more bits ask for one of the outliners' formats too (0: none).
  const bool page = b & 8;
  const int outliner = (b >> 4) & 3;
  talvo::testing::FakePlatform fake;
  talvo::ConversionSettings settings;
  auto run = [&](std::uint8_t version) {
    talvo::testing::StartFresh(fake);
    fake.SetParams({"1", "IN.PCO", "OUT.WP"});
    fake.AddFile("C:\\WORK\\IN.PCO", text);
    talvo::RunState runState;
    runState.Mode = talvo::RunMode::Convert;
    runState.InputFileName.Assign(std::string_view("C:\\WORK\\IN.PCO"));
    runState.InputHostName.Assign(std::string_view("C:\\WORK\\IN.PCO"));
    runState.OutputFileName.Assign(std::string_view("C:\\WORK\\OUT.WP"));
    runState.OutputHostName.Assign(std::string_view("C:\\WORK\\OUT.WP"));
    settings = talvo::ConversionSettings{};

    static constexpr talvo::OutputFormat kFormats[] = {
        talvo::OutputFormat::Wp42,     talvo::OutputFormat::Wp50, talvo::OutputFormat::Page,
        talvo::OutputFormat::Odt,      talvo::OutputFormat::Docx, talvo::OutputFormat::Opml,
        talvo::OutputFormat::Markdown, talvo::OutputFormat::Text};
    settings.Format = kFormats[version - 1];
    settings.HeadingsIndented = a & 2;
    settings.TextIndented[talvo::Context::MainText] = a & 4;
    settings.TextSpacing[talvo::Context::MainText] = (a & 8) ? 2 : 1;
    settings.HeadingSpacing = (a & 16) ? 2 : 1;
    settings.TitleFirst = a & 32;
    settings.TitleDenied = !(a & 32) && (b & 1);
    settings.CenterTitle = a & 64;
    settings.ProtectHeadings[talvo::Context::MainText] = a & 128;
    settings.NumberStyleAnswered = b & 2;
    settings.NumberStyle = (b & 4) ? 1 : 0;
    settings.UnderlineOnChar = on;
    settings.UnderlineOffChar = off;
    // The code page: 437 watched for UTF-8 (none given), 850, UTF-8, 437.
    static const std::uint8_t kCodePages[] = {talvo::kCodePage437, talvo::kCodePage850,
                                              talvo::kCodePageUtf8, talvo::kCodePage437};
    settings.CodePage = kCodePages[(b >> 4) & 3];
    settings.CodePageAnswered = ((b >> 4) & 3) != 0;
    settings.HeadingsIndentedAnswered = settings.TextIndentedAnswered = true;
    settings.TextSpacingAnswered = settings.HeadingSpacingAnswered = true;
    settings.TitleFirstAnswered = settings.CenterTitleAnswered = true;
    settings.ProtectHeadingsAnswered = settings.FormatAnswered = true;
    settings.UnderlineOnAnswered = settings.UnderlineOffAnswered = true;

    return talvo::testing::RunUntilEnd([&] { talvo::RunConversionMode(runState, settings); });
  };
  int code = run(page || (a & 1) ? 2 : 1);
  Check(code == 0 || code == 3);
  // A stop leaves no document: the output takes it only at the normal end.
  Check(fake.HasFile("C:\\WORK\\OUT.WP") == (code == 0));
  Check(fake.Files().size() == (code == 0 ? 2u : 1u));
  if (code != 0) return 0;
  const std::string& doc = fake.FileData("C:\\WORK\\OUT.WP");
  std::size_t lines = 1;
  for (char c : text) lines += c == '\r' || c == '\n';
  Check(doc.size() <= 66 + 12 * text.size() + 400 * lines + 1000);
  if (settings.Format == talvo::OutputFormat::Wp50 && !doc.empty()) {
    Check(talvo::testing::WalkWp50Document(doc, code == 0).empty());
  }
  if (settings.Format == talvo::OutputFormat::Wp42)
    Check(talvo::testing::WalkWp42Document(doc, code == 0).empty());
  if (code == 0 && settings.Format == talvo::OutputFormat::Wp50) Check(!doc.empty());
  if (!page) return 0;

  const std::string wp50 = doc;
  // A heading, title or command line past 255 characters is cut in the 5.0
  // document and kept whole by the formats that the events make: their
  // texts are then not the same, and what the cut left out may stop them.
  const bool cut = fake.Screen().find("longer than 255 characters") != std::string::npos;
  int pageCode = run(3);
  Check(pageCode == code || (cut && pageCode == 3));
  Check(fake.ScratchCount() == 0 || pageCode != 0);
  if (pageCode != 0) return 0;
  const std::string& html = fake.FileData("C:\\WORK\\OUT.WP");
  Check(html.size() <= 8192 + 16 * wp50.size());
  Texts shown;
  Check(PageText(html, shown));
  Texts written = Wp50Text(wp50);
  // The events of the 5.0 stream, from the one source, tell the same text.
  talvo::testing::EventLog events = talvo::testing::EventsOfWp50Document(wp50);
  Texts told{events.mainText, events.noteTexts};
  // The page keeps a run of blanks as no-break spaces: they count as blanks.
  for (Texts* t : {&shown, &written, &told}) {
    DropNoBreakSpaces(t->main);
    for (std::string& note : t->notes) DropNoBreakSpaces(note);
  }
  Check(told.main == written.main);
  Check(told.notes == written.notes);
  Check(cut || shown.main == written.main);
  Check(cut || shown.notes == written.notes);

  for (std::uint8_t version : {4, 5}) {
    Check(run(version) == 0);
    Check(fake.ScratchCount() == 0);
    talvo::testing::PackageText package;
    const std::string& bytes = fake.FileData("C:\\WORK\\OUT.WP");
    Check(version == 4 ? talvo::testing::OdtText(bytes, package)
                       : talvo::testing::DocxText(bytes, package));
    Check(cut || package.main == events.mainText);
    Check(cut || package.notes == events.noteTexts);
  }

  if (outliner != 0) {
    Check(run(static_cast<std::uint8_t>(5 + outliner)) == 0);
    Check(fake.ScratchCount() == 0);
    if (!cut) CheckOutlinerFormat(settings.Format, fake.FileData("C:\\WORK\\OUT.WP"), wp50);
  }
  return 0;
}

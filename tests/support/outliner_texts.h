// The text of a document in the outliners' formats, for checks that a
// format shows every character of the document events and turns none into
// markup: what the events say each format must show, and what a reader
// finds in each format's file. Texts are kept without blanks, tabs and line
// ends; the notes apart, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "events/listener.h"

namespace talvo::testing {

struct ShownTexts {
  std::string main;
  std::vector<std::string> notes;
};

// What a format shows of the events: the text with each heading's number in
// front of it; noteMarks: "[n]" where each note stands (plain text);
// softHyphens: U+00AD for each soft hyphen (else nothing).
class ExpectedTexts final : public events::Listener {
 public:
  ExpectedTexts(bool noteMarks, bool softHyphens)
      : noteMarks_(noteMarks), softHyphens_(softHyphens) {}

  ShownTexts texts;

  void StartDocument() override {}
  void DocumentTitle(Bytes) override {}
  void StartBlock(const events::Block& block) override;
  void EndBlock() override {}
  void Text(Bytes utf8) override;
  void Tab() override {}
  void SoftReturn(bool) override {}
  void HardSpace() override { Add("\u00A0"); }
  void HardHyphen() override { Add("-"); }
  void SoftHyphen() override {
    if (softHyphens_) Add("\u00AD");
  }
  void AttributeOn(events::Attribute) override {}
  void AttributeOff(events::Attribute) override {}
  void StartNote(std::int32_t ordinal) override;
  void EndNote() override { inNote_ = false; }
  void EndDocument() override {}
  int Error() const override { return 0; }

 private:
  void Add(std::string_view text);
  bool noteMarks_;
  bool softHyphens_;
  bool inNote_ = false;
};

// Markdown as this program writes it, read back: escaped characters are
// text, the delimiters of its spans, headings and note references are not,
// and a definition "[^n]: " begins a note. False when a character stands
// unescaped where a reader would take it for markup.
bool ReadMarkdown(std::string_view markdown, ShownTexts& out);

// OPML read with libxml2: each outline in order, its _number, its text (the
// HTML of the four attributes' elements and its three entities undone) and
// its _note as Markdown. False when the document is not well-formed XML or
// a value is not what this program writes.
bool ReadOpml(const std::string& opml, ShownTexts& out);

// Plain text without its blanks and line ends.
std::string WithoutBlanks(std::string_view text);

}  // namespace talvo::testing

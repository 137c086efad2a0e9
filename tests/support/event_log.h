// A listener that keeps what it hears: every event as a line of text, for
// tests to compare, and the text of the main flow and of each note with its
// white space dropped, for checks that another format shows the same text.
#pragma once

#include <string>
#include <vector>

#include "events/listener.h"

namespace talvo::testing {

class EventLog final : public events::Listener {
 public:
  // One line per event, such as "block heading level=1 number=A. first=0";
  // text that comes in pieces is one line.
  std::string lines;
  // Characters without blanks, tabs and line ends; notes apart.
  std::string mainText;
  std::vector<std::string> noteTexts;

  void StartDocument() override;
  void DocumentTitle(Bytes utf8) override;
  void StartBlock(const events::Block& block) override;
  void EndBlock() override;
  void Text(Bytes utf8) override;
  void Tab() override;
  void SoftReturn(bool blank) override;
  void HardSpace() override;
  void HardHyphen() override;
  void SoftHyphen() override;
  void AttributeOn(events::Attribute a) override;
  void AttributeOff(events::Attribute a) override;
  void StartNote(std::int32_t ordinal) override;
  void EndNote() override;
  void EndDocument() override;
  int Error() const override { return 0; }

 private:
  void AddText(const std::string& text);
  bool inNote_ = false;
};

}  // namespace talvo::testing

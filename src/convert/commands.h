// The @ commands: left and left-right paragraph indenting, its end, and a
// spacing change.
#pragma once

#include <cstdint>

#include "convert/line.h"
#include "settings/conversion_settings.h"
#include "wpout/document.h"

namespace talvo {

// How the paragraphs of a context are indented by the @ commands: not, on
// the left (@L), or on the left and the right (@R), by ParagraphIndentCount
// stops; @E ends it.
enum class ParagraphIndent : std::uint8_t { kNone, kLeft, kLeftAndRight };

struct CommandState {
  PerContext<ParagraphIndent> ParagraphIndentStyle = {
      {ParagraphIndent::kNone, ParagraphIndent::kNone}};
  std::int16_t ParagraphIndentCount = 0;  // shared by both contexts
};

// Carries out the command line in the given context; writes nothing of it
// but the spacing it asks for.
void RunAtCommand(CommandState& commands, Document& doc, Context context, const LineView& line);

}  // namespace talvo

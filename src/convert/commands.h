// The @ commands: left and left-right paragraph indenting, its end, and a
// spacing change.
#pragma once

#include <cstdint>

#include "convert/line.h"
#include "wpout/document.h"

namespace talvo {

struct CommandState {
  std::uint8_t ParagraphIndentStyle[2] = {0, 0};  // 0 none, 1 left, 2 left-right
  std::int16_t ParagraphIndentCount = 0;          // shared by both contexts
};

// Carries out the command line in the given context; writes nothing of it
// but the spacing it asks for.
void RunAtCommand(CommandState& commands, Document& doc, std::uint8_t context,
                  const LineView& line);

}  // namespace talvo

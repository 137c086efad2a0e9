#include "convert/commands.h"

#include "platform/console.h"
#include "settings/conversion_settings.h"
#include "textutil/ascii.h"
#include "wpout/emitters.h"

namespace talvo {

namespace {

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// The letter is the second character and the argument the third; a command
// without argument usually has the line's end code there.
void RunAtCommand(CommandState& commands, Document& doc, Context context, const LineView& line) {
  if (line.size() < 2) return;
  unsigned char letter = line.At(2);
  letter = UpperAscii(letter);
  bool hasArgument = line.size() >= 3;
  unsigned char argument = hasArgument ? line.At(3) : 0;
  ParagraphIndent& style = commands.ParagraphIndentStyle[context];

  switch (letter) {
    case 'L':
    case 'R':
      style = letter == 'L' ? ParagraphIndent::kLeft : ParagraphIndent::kLeftAndRight;
      commands.ParagraphIndentCount =
          hasArgument && IsDigit(argument) ? static_cast<std::int16_t>(argument - '0') : 1;
      break;
    case 'E':
      style = ParagraphIndent::kNone;
      break;
    case 'S':
      if (hasArgument && (argument == '1' || argument == '2')) {
        EmitSpacing(doc, static_cast<std::int16_t>(argument - '0'));
      } else {
        ConWriteLine("Error in number after @S.  Ignoring command.");
      }
      break;
    default:
      break;
  }
}

}  // namespace talvo

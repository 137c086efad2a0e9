#include "shell/dialogs.h"

#include "platform/console.h"
#include "settings/output_format.h"
#include "settings/run_state.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

// A typed file name, as stored, / taken as \. A name too long to be held
// would denote another file once cut: it is refused, and asked for again.
void ReadFileName(std::string_view prompt, FileName& name) {
  for (;;) {
    ConWrite(prompt);
    CountedString<FileName::kCapacity + 1> typed;
    typed.SetLength(platform::Get().ReadLine(typed.data(), typed.capacity()));
    if (typed.size() == 1 && typed.At(1) == '-') {
      // On the command line - is the standard input or output; here those
      // carry the dialogue.
      ConBellLine("- stands for the standard input or output on the command line only.");
      continue;
    }
    if (typed.size() <= FileName::kCapacity) {
      name.Assign(typed.bytes());
      ReplaceChar(name, '/', '\\');
      return;
    }
    ReportInvalidName(typed.bytes());
  }
}

}  // namespace

void ShowMenu(RunState& run) {
  ConWriteLine("     MENU");
  ConWriteLine("1: STRUCTURED FILE INPUT, WORDPERFECT OUTPUT");
  ConWriteLine("2: CHANGE PCO UNDERLINE CODES");
  ConEndLine();
  std::int16_t choice = 0;
  do {
    EnterChoiceNumber(choice);
  } while (choice != 1 && choice != 2);
  run.Mode = static_cast<RunMode>(choice);
  platform::Get().ClearWindow();
  AskFileNames(run);
}

void EnterChoiceNumber(std::int16_t& choice) {
  for (;;) {
    ConBell();
    ConWrite("Enter number of choice, then carriage return:");
    unsigned char first = 0;
    std::size_t n = platform::Get().ReadLine(&first, 1);
    if (n == 1 && first >= '0' && first <= '9') {
      choice = static_cast<std::int16_t>(first - '0');
      return;
    }
    ConWriteLine("You must enter a number.");
  }
}

void AskFileNames(RunState& run) {
  ReadFileName("Enter input  filename -->", run.InputFileName);
  ReadFileName("Enter output filename -->", run.OutputFileName);
  if (run.Mode == RunMode::Convert) ShowFormatOfName(run.OutputFileName.bytes());
}

void ShowFormatOfName(Bytes outputName) {
  if (std::optional<OutputFormat> named = FormatOfName(outputName)) {
    ConWrite("This name asks for ");
    ConWrite(NameOf(*named));
    ConWriteLine(".");
  } else {
    ConWrite("This name asks for no format: ");
    ConWrite(NameOf(OutputFormat::Wp42));
    ConWriteLine(" unless talvo.cnf chooses one.");
  }
}

void ReportInvalidName(Bytes name) {
  ConBell();
  ConWriteHostText(name);
  ConWriteLine(" is not a valid filename");
}

}  // namespace talvo

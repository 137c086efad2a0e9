#include "shell/dialogs.h"

#include "platform/console.h"
#include "shell/run_state.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

// A typed file name, as stored: cut to its capacity, / taken as \.
void ReadFileName(FileName& name) {
  name.SetLength(platform::Get().ReadLine(name.data(), name.capacity()));
  ReplaceChar(name, '/', '\\');
}

}  // namespace

void ShowMenu() {
  ConWriteLine("     MENU");
  ConWriteLine("1: STRUCTURED FILE INPUT, WORDPERFECT OUTPUT");
  ConWriteLine("2: CHANGE PCO UNDERLINE CODES");
  ConEndLine();
  do {
    EnterChoiceNumber(gRun.RunMode);
  } while (gRun.RunMode != 1 && gRun.RunMode != 2);
  platform::Get().ClearWindow();
  AskFileNames();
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

void AskFileNames() {
  ConWrite("Enter input  filename -->");
  ReadFileName(gRun.InputFileName);
  ConWrite("Enter output filename -->");
  ReadFileName(gRun.OutputFileName);
}

void AnswerYesNo(unsigned char& answer) {
  answer = ' ';
  for (;;) {
    ConWrite(" Answer Y,N : ");
    answer = platform::Get().ReadKey();
    ConWrite(Bytes(&answer, 1));
    ConEndLine();
    unsigned char up =
        answer >= 'a' && answer <= 'z' ? static_cast<unsigned char>(answer - 0x20) : answer;
    if (up == 'Y' || up == 'N') return;
  }
}

}  // namespace talvo

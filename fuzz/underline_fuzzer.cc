// Fuzzes run mode 2 on a whole .PCO file of up to 70,000 bytes. Checks,
// beyond the absence of crashes: a file over 65,536 bytes is refused with a
// fatal stop and an empty output; any other file is copied at its full
// length, the input is left as it was, the only bytes that differ are codes
// turned into their markers (0F to ~, 10 to ^) inside the area that the
// header names, and each code there is marked exactly when it stands before
// text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fake_platform.h"
#include "in_process.h"
#include "settings/run_state.h"
#include "underline/underline_changer.h"

namespace {

constexpr const char* kIn = "C:\\WORK\\NOTES.PCO";
constexpr const char* kOut = "C:\\WORK\\NOTES.OUT";
constexpr std::size_t kMaxInput = 70000;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The byte at k; past the data every byte counts as 00.
unsigned At(const std::string& s, std::size_t k) {
  return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u;
}

std::size_t Word(const std::string& s, std::size_t i) {
  return At(s, i) | At(s, i + 1) << 8;
}

// The two passes' conditions on the bytes after a code, seen as that pass
// sees them.
bool TildeWanted(const std::string& s, std::size_t p) {
  unsigned a = At(s, p + 1);
  return a >= 0x20 ? a != '<' : a == 0x09 && At(s, p + 2) > 0x1F;
}
bool CaretWanted(const std::string& s, std::size_t p) {
  unsigned a = At(s, p + 1);
  return a >= 0x20 ? a != '<' : a == 0 && At(s, p + 2) == 0 && At(s, p + 3) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string input(reinterpret_cast<const char*>(data), size);

  talvo::testing::FakePlatform fake;
  talvo::testing::StartFresh(fake);
  fake.AddFile(kIn, input);
  talvo::RunState run;
  run.Mode = talvo::RunMode::ChangeUnderlines;
  run.InputFileName.Assign(kIn);
  run.InputHostName.Assign(kIn);
  run.OutputFileName.Assign(kOut);
  run.OutputHostName.Assign(kOut);
  // A fatal stop or a run-time error ends only this input.
  static talvo::UnderlineChanger changer;
  int code = talvo::testing::RunUntilStop([&] { return changer.Run(run); });

  Check(fake.FileData(kIn) == input);
  Check(fake.OpenFileCount() == 0);
  const std::string& output = fake.FileData(kOut);
  if (size > talvo::kFileImageSize) {
    Check(code == 3);
    Check(output.empty());
    return 0;
  }
  Check(code == -1);
  Check(fake.Screen() == "Reading input file\n");
  Check(output.size() == input.size());
  std::size_t start = Word(input, 134);
  std::size_t end = Word(input, 138);
  // What pass 2 sees: the input with pass 1's markers in it.
  std::string afterTilde = input;
  for (std::size_t i = 0; i < size; ++i) {
    if (input[i] == '\x0F') afterTilde[i] = output[i];
  }
  for (std::size_t i = 0; i < size; ++i) {
    bool inArea = i >= start && i <= end;
    if (input[i] == '\x0F') {
      Check(output[i] == (inArea && TildeWanted(input, i) ? '~' : '\x0F'));
    } else if (input[i] == '\x10') {
      Check(output[i] == (inArea && CaretWanted(afterTilde, i) ? '^' : '\x10'));
    } else {
      Check(output[i] == input[i]);
    }
  }
  return 0;
}

#include "shell/file_setup.h"

#include "platform/console.h"
#include "settings/command_line_options.h"
#include "settings/conversion_settings.h"
#include "shell/dialogs.h"
#include "shell/stops.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"

namespace talvo {

namespace {

// Room for the longest expansion (a directory, a backslash, a whole name and
// a final dot), so that one that does not fit a FileName is seen, not cut.
using ExpandedText = CountedString<2 * FileName::kCapacity + 2>;

// SpaceMargin as the exact ratio 105/100: the comparison is made in
// integers, so that bytes needed times the margin equal to the free bytes
// passes without rounding.
constexpr std::int64_t kMarginNumerator = 105;
constexpr std::int64_t kMarginDenominator = 100;
static_assert(SpaceMargin * kMarginDenominator == kMarginNumerator);

// Drive number of a letter (A is 1); 0 for anything that is no drive letter,
// so that such a character never reaches the platform as "the current drive".
int DriveNumber(unsigned char letter) {
  unsigned char up = UpperAscii(letter);
  return up >= 'A' && up <= 'Z' ? up - 64 : 0;
}

// A parameter as a stored name, / taken as \. A name too long to be held
// would denote another file once cut: it is refused as it stands.
void StoreParam(int index, FileName& name) {
  Bytes param = platform::Get().Param(index);
  if (param.size() > FileName::kCapacity) {
    ReportInvalidName(param);
    FatalStop();
  }
  name.Assign(param);
  ReplaceChar(name, '/', '\\');
}

// Whether the output, by its DOS form or as a host file (through any
// spelling or link), is the configuration file that the run will read.
bool OutputIsConfigFile(const RunState& run, const SetupState& setup) {
  FileName config = ConfigFileNameOfOptions();
  FileName expanded = config;
  ReplaceChar(expanded, '/', '\\');
  if (ExpandFileName(setup, expanded) && expanded == run.OutputFileName) return true;
  return platform::Get().SameFile(config, run.OutputHostName);
}

// Expands a name, or reports it in the words of a malformed one when its
// expansion is too long to be held.
bool ExpandOrReport(const SetupState& setup, FileName& name) {
  if (ExpandFileName(setup, name)) return true;
  ReportInvalidName(name.bytes());
  return false;
}

}  // namespace

void ReadCommandLineFiles(RunState& run) {
  run.NamesFromCommandLine = true;
  platform::Platform& p = platform::Get();
  if (p.ParamCount() < 3) {
    ConWriteLine("not enough parameters on command line");
    FatalStop();
  }
  std::int32_t mode = 0;
  if (!ParseInteger(p.Param(1), mode) || (mode != 1 && mode != 2)) {
    ConWriteLine("error in first parameter; aborting");
    FatalStop();
  }
  run.RunMode = static_cast<std::int16_t>(mode);
  StoreParam(2, run.InputFileName);
  StoreParam(3, run.OutputFileName);
}

void SetUpFiles(RunState& run, SetupState& setup) {
  // A failed check: in command-line mode a fatal stop, in menu mode a return
  // with ready unchanged, so that the names are asked for again.
  auto failed = [&run] {
    if (run.NamesFromCommandLine) FatalStop();
  };

  // The files are opened by the names as typed, so that the host meets the
  // user's spelling first; the DOS forms are shown and compared.
  run.InputHostName = run.InputFileName;
  run.OutputHostName = run.OutputFileName;

  platform::DirText dir;
  platform::Get().CurrentDirectory(0, dir);
  setup.CurrentDirectory.Assign(dir.bytes());
  if (setup.CurrentDirectory.size() > 3) setup.CurrentDirectory.Append('\\');
  setup.CurrentDrive.Assign(setup.CurrentDirectory.bytes());

  // A name's parts may be as long as the host allows: only a whole name too
  // long to be held (at the command line, or once expanded) is malformed.
  if (!ExpandOrReport(setup, run.InputFileName)) return failed();
  if (!ExpandOrReport(setup, run.OutputFileName)) return failed();

  // Names that differ as text may still lead to one file (through . or ..,
  // a final dot, a drive's root, a link): creating the output would empty
  // the input.
  if (run.InputFileName == run.OutputFileName ||
      platform::Get().SameFile(run.InputHostName, run.OutputHostName)) {
    ConBellLine("input and output files must be different");
    return failed();
  }
  // A conversion reads its configuration file after it has begun its output:
  // an output in its place would be read as settings by every later run.
  if (run.RunMode == 1 && OutputIsConfigFile(run, setup)) {
    ConBellLine("Output file cannot be the configuration file.");
    return failed();
  }

  std::int32_t inputSize = 0;
  if (!ProbeFile(run.InputHostName, inputSize)) {
    ConBellLine("cannot find --or open-- input file");
    return failed();
  }

  std::int32_t needed = inputSize;
  std::int32_t outputSize = 0;
  if (ProbeFile(run.OutputHostName, outputSize)) {
    if (!run.NamesFromCommandLine) {
      ConBellLine("Output file exists already exists.  If you continue,");
      ConWriteLine("you will destroy it by creating a new one. Continue? (Y/N):");
      unsigned char key = 0;
      do {
        key = platform::Get().ReadKey();
        // A key without a character is followed by its code, which is no
        // answer, whatever letter its value happens to be.
        if (key == 0) platform::Get().ReadKey();
        key = UpperAscii(key);
      } while (key != 'Y' && key != 'N');
      if (key == 'N') return;
    }
    needed = outputSize > inputSize ? 0 : inputSize - outputSize;
  }

  // The output's own folder counts: it may lie on another file system.
  std::int64_t freeBytes = platform::Get().FreeBytes(run.OutputHostName);
  if (needed * kMarginNumerator > freeBytes * kMarginDenominator) {
    ConBellLine("not enough space on output drive");
    return failed();
  }

  run.FilesReady = true;
}

bool ExpandFileName(const SetupState& setup, FileName& name) {
  ExpandedText text(name.bytes());
  UpperCaseAscii(text);
  bool holdsBackslash = CharPos('\\', text.bytes()) != 0;

  if (text.size() >= 2 && text.At(2) == ':') {
    if (!holdsBackslash) {
      // A drive that does not exist reports its root: the name stays as it is.
      platform::DirText dir;
      if (int drive = DriveNumber(text.At(1)); drive != 0) {
        platform::Get().CurrentDirectory(drive, dir);
      }
      if (dir.size() > 3) {
        ExpandedText rest(text.bytes().subspan(2));
        text.Assign(dir.bytes());
        text.Append('\\');
        text.Append(rest.bytes());
      }
    }
  } else {
    const FileName& base = setup.CurrentDirectory;
    if (holdsBackslash && text.At(1) == '\\') {
      text.Insert(1, setup.CurrentDrive.bytes());
    } else {
      // A current directory that lost its final backslash was cut at the
      // capacity: no name fits behind it.
      if (base.empty() || base.At(base.size()) != '\\') return false;
      text.Insert(1, base.bytes());
    }
  }

  if (CharPos('.', text.bytes()) == 0) text.Append('.');
  if (text.size() > FileName::kCapacity) return false;
  name.Assign(text.bytes());
  return true;
}

bool ProbeFile(const FileName& name, std::int32_t& size) {
  platform::Platform& p = platform::Get();
  platform::FileHandle h = platform::kNoFile;
  if (p.Open(name.bytes(), platform::OpenMode::kReadWrite, h) != 0) return false;
  if (int err = p.Size(h, size); err != 0) {
    p.Close(h);
    p.RunTimeError(err);
  }
  if (int err = p.Close(h); err != 0) p.RunTimeError(err);
  return true;
}

}  // namespace talvo

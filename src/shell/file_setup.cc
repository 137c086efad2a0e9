#include "shell/file_setup.h"

#include <algorithm>

#include "platform/console.h"
#include "settings/command_line_options.h"
#include "settings/conversion_settings.h"
#include "shell/dialogs.h"
#include "shell/file_reasons.h"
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

// The name that stands for the standard input or output.
bool IsStandardName(Bytes name) {
  return name.size() == 1 && name[0] == '-';
}

// A parameter as a stored name, / taken as \. A name too long to be held
// would denote another file once cut: it is refused as it stands.
void StoreParam(int index, FileName& name, bool& standard) {
  Bytes param = platform::Get().Param(index);
  if (param.size() > FileName::kCapacity) {
    ReportInvalidName(param);
    FatalStop();
  }
  standard = IsStandardName(param);
  name.Assign(param);
  ReplaceChar(name, '/', '\\');
}

// A command line that cannot be read: its message, where to read how.
[[noreturn]] void BadCommandLine(std::string_view message) {
  ConWriteLine(message);
  ConWriteLine("See talvo --help.");
  FatalStop();
}

// Whether the output, by its DOS form or as a host file (through any
// spelling or link), is the configuration file that the run will read.
bool OutputIsConfigFile(const RunState& run, const SetupState& setup, bool outputExists) {
  FileName config = ConfigFileNameOfOptions(run.FirstOptionIndex);
  FileName expanded = config;
  ReplaceChar(expanded, '/', '\\');
  if (ExpandFileName(setup, expanded) && expanded == run.OutputFileName) return true;
  return outputExists && platform::Get().SameFile(config, run.OutputHostName);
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
  if (p.ParamCount() < 3) BadCommandLine("not enough parameters on command line");
  std::int32_t mode = 0;
  if (!ParseInteger(p.Param(1), mode) || (mode != 1 && mode != 2)) {
    BadCommandLine("error in first parameter; aborting");
  }
  run.Mode = static_cast<RunMode>(mode);
  StoreParam(2, run.InputFileName, run.InputIsStandard);
  StoreParam(3, run.OutputFileName, run.OutputIsStandard);
  run.OutputIsStandard = OutputIsStandardOutput();
  // The console cannot answer a question from the input's own bytes.
  if (run.InputIsStandard) run.ConsoleAnswers = false;
}

bool OutputIsStandardOutput() {
  platform::Platform& p = platform::Get();
  if (p.ParamCount() < 3) return false;
  Bytes param = p.Param(3);
  // /dev/stdout and its kind are the standard output under another name:
  // the dialogue must not go into the document either.
  return IsStandardName(param) ||
         (param.size() <= FileName::kCapacity && p.IsStandardOutput(param));
}

void SetUpFiles(RunState& run, SetupState& setup) {
  if (CheckFiles(run, setup)) {
    run.FilesReady = true;
  } else if (run.NamesFromCommandLine) {
    FatalStop();
  }
}

bool CheckFiles(RunState& run, SetupState& setup) {
  // The files are opened by the names as typed, so that the host meets the
  // user's spelling first; the DOS forms are shown and compared.
  run.InputHostName = run.InputFileName;
  run.OutputHostName = run.OutputFileName;
  // A typed name that ends in a folder separator names a folder.
  const bool outputNamesFolder =
      !run.OutputFileName.empty() && run.OutputFileName.At(run.OutputFileName.size()) == '\\';

  ReadCurrentDirectory(setup);

  // A name's parts may be as long as the host allows: only a whole name too
  // long to be held (at the command line, or once expanded) is malformed.
  // The standard input and output have no name to expand.
  if (!run.InputIsStandard && !ExpandOrReport(setup, run.InputFileName)) return false;
  if (!run.OutputIsStandard && !ExpandOrReport(setup, run.OutputFileName)) return false;

  // The output is looked at, never opened: a FIFO opened and closed would
  // tell its reader that the data has ended. One that is not there yet can
  // be no other file.
  std::int64_t outputSize = 0;
  const platform::FileKind kind = run.OutputIsStandard
                                      ? platform::FileKind::kStream
                                      : platform::Get().Examine(run.OutputHostName, outputSize);
  const bool outputExists = kind != platform::FileKind::kMissing;

  // Names that differ as text may still lead to one file (through . or ..,
  // a final dot, a drive's root, a link): creating the output would empty
  // the input.
  if (!run.InputIsStandard && !run.OutputIsStandard &&
      (run.InputFileName == run.OutputFileName ||
       (outputExists && platform::Get().SameFile(run.InputHostName, run.OutputHostName)))) {
    ConBellLine("input and output files must be different");
    return false;
  }
  // A conversion reads its configuration file after it has begun its output:
  // an output in its place would be read as settings by every later run.
  if (run.Mode == RunMode::Convert && !run.OutputIsStandard &&
      OutputIsConfigFile(run, setup, outputExists)) {
    ConBellLine("Output file cannot be the configuration file.");
    return false;
  }

  std::int64_t inputSize = 0;
  if (!run.InputIsStandard) {
    if (int err = ProbeFile(run.InputHostName, inputSize); err != 0) {
      ConBellLine("cannot find --or open-- input file");
      ReportFileReason(err, run.InputFileName.bytes());
      return false;
    }
  }
  // The standard output is written as it is: nothing to replace, nothing
  // to measure.
  if (run.OutputIsStandard) return true;

  if (outputNamesFolder || kind == platform::FileKind::kFolder) {
    ConBell();
    Bytes shown = run.OutputFileName.bytes();
    // The final dot of the expansion is no part of a folder's name.
    if (shown.size() > 1 && shown.back() == '.') shown = shown.first(shown.size() - 1);
    ConWriteShown(shown);
    ConWriteLine(" is a folder, not a file.");
    return false;
  }
  // A pipe or a device is written directly: it takes no room on a disk.
  if (kind == platform::FileKind::kStream) return true;

  std::int64_t needed = inputSize;
  if (kind == platform::FileKind::kFile) {
    if (!run.NamesFromCommandLine) {
      ConBellLine("Output file already exists.  If you continue,");
      ConWriteLine("you will destroy it by creating a new one. Continue? (Y/N):");
      unsigned char key = 0;
      do {
        if (!platform::Get().ReadAnswer(key)) {
          // The end of the console input: the run ends as at any prompt.
          ConEndLine();
          platform::Get().Exit(255);
        }
        // A key without a character is followed by its code, which is no
        // answer, whatever letter its value happens to be.
        if (key == 0) platform::Get().ReadKey();
        key = UpperAscii(key);
      } while (key != 'Y' && key != 'N');
      if (key == 'N') return false;
    }
    needed = outputSize > inputSize ? 0 : inputSize - outputSize;
  }

  // The output's own folder counts: it may lie on another file system.
  // Both figures are held below 2^56 bytes (64 PiB, more than any disk
  // holds) so that their products stay inside 64 bits.
  constexpr std::int64_t kMost = std::int64_t{1} << 56;
  std::int64_t freeBytes = std::min(platform::Get().FreeBytes(run.OutputHostName), kMost);
  needed = std::min(needed, kMost);
  if (needed * kMarginNumerator > freeBytes * kMarginDenominator) {
    ConBellLine("not enough space on output drive");
    return false;
  }
  return true;
}

void ReadCurrentDirectory(SetupState& setup) {
  platform::DirText dir;
  platform::Get().CurrentDirectory(0, dir);
  setup.CurrentDirectory.Assign(dir.bytes());
  if (setup.CurrentDirectory.size() > 3) setup.CurrentDirectory.Append('\\');
  setup.CurrentDrive.Assign(setup.CurrentDirectory.bytes());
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

int ProbeFile(const FileName& name, std::int64_t& size) {
  platform::Platform& p = platform::Get();
  platform::FileHandle h = platform::kNoFile;
  // For reading only: a file on a read-only disk, or another user's that
  // may be read, is a good input.
  if (int err = p.Open(name.bytes(), platform::OpenMode::kRead, h); err != 0) return err;
  if (int err = p.Size(h, size); err != 0) {
    p.Close(h);
    p.RunTimeError(err);
  }
  if (int err = p.Close(h); err != 0) p.RunTimeError(err);
  return 0;
}

}  // namespace talvo

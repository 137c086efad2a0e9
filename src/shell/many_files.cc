#include "shell/many_files.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>

#include "platform/console.h"
#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "shell/dialogs.h"
#include "shell/file_reasons.h"
#include "shell/file_setup.h"
#include "shell/held_console.h"
#include "shell/run_flow.h"
#include "shell/stops.h"
#include "textutil/ascii.h"
#include "textutil/integer.h"
#include "textutil/text_utils.h"
#include "underline/underline_changer.h"

namespace talvo {

namespace {

bool IsSeparator(unsigned char c) {
  return c == '/' || c == '\\';
}

bool EndsInSeparator(Bytes name) {
  return !name.empty() && IsSeparator(name.back());
}

// The separator a folder's name was written with: \ where it holds that
// one alone, else /.
unsigned char SeparatorOf(Bytes folder) {
  return CharPos('\\', folder) != 0 && CharPos('/', folder) == 0 ? '\\' : '/';
}

bool IsFolder(Bytes name) {
  std::int64_t size = 0;
  return platform::Get().Examine(name, size) == platform::FileKind::kFolder;
}

bool IsStandardName(Bytes name) {
  return name.size() == 1 && name[0] == '-';
}

std::string Text(Bytes b) {
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string UpperText(Bytes b) {
  std::string s = Text(b);
  for (char& c : s) c = static_cast<char>(UpperAscii(static_cast<unsigned char>(c)));
  return s;
}

// The last part of a name: what follows its last separator or drive colon.
Bytes LastPart(Bytes name) {
  std::size_t from = name.size();
  while (from > 0 && !IsSeparator(name[from - 1]) && name[from - 1] != ':') --from;
  return name.subspan(from);
}

// Where the extension of a name's last part begins (its last dot), or the
// end of the name when it has none.
std::size_t ExtensionStart(Bytes name) {
  Bytes last = LastPart(name);
  std::size_t base = name.size() - last.size();
  for (std::size_t i = last.size(); i > 0; --i) {
    if (last[i - 1] == '.') return base + i - 1;
  }
  return name.size();
}

bool IsPcoName(Bytes name) {
  std::size_t dot = ExtensionStart(name);
  return dot < name.size() && UpperText(name.subspan(dot)) == ".PCO";
}

// Names in the order a listing shows them: by their upper case, then as
// spelt.
bool ComesBefore(const std::string& a, const std::string& b) {
  std::string ua = UpperText(AsBytes(a)), ub = UpperText(AsBytes(b));
  return ua != ub ? ua < ub : a < b;
}

// A name as the report shows an input: upper case, \ between its parts, as
// DOS names are shown.
std::string Shown(Bytes name) {
  std::string s = UpperText(name);
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// The report of the run: on a terminal one line in place that shows the
// progress, and a line for each file that did not go as it should; on any
// other console a line for each file.
class Report {
 public:
  Report(int total, bool converting)
      : total_(total), converting_(converting), terminal_(platform::Get().ConsoleIsTerminal()) {}

  // The file about to be done: on a terminal the line in place.
  void Starting(const std::string& shownInput) {
    if (!terminal_) return;
    constexpr int kBarWidth = 20;
    const int filled = total_ == 0 ? 0 : kBarWidth * done_ / total_;
    std::string status = "[";
    status.append(static_cast<std::size_t>(filled), '#');
    status.append(static_cast<std::size_t>(kBarWidth - filled), '-');
    status += "] " + std::to_string(done_ + 1) + "/" + std::to_string(total_) + " ";
    // The end of a long name says more than its start.
    constexpr std::size_t kWidth = 79;
    std::string name = shownInput;
    if (status.size() + name.size() > kWidth) {
      std::size_t keep = kWidth > status.size() + 3 ? kWidth - status.size() - 3 : 0;
      name = "..." + name.substr(name.size() - std::min(keep, name.size()));
    }
    status += name;
    platform::Get().ShowStatus(AsBytes(status));
  }

  // A file done, exitCode 0 or what its run would have ended with: its
  // line (on a terminal only where the file's run had something to say),
  // and the lines its run wrote under it.
  void Done(const std::string& shownInput, Bytes output, int exitCode,
            const std::vector<std::string>& lines, std::size_t leftOut) {
    ++done_;
    const bool ok = exitCode == 0;
    if (ok) {
      ++converted_;
    } else if (firstFailure_ == 0) {
      firstFailure_ = exitCode;
    }
    if (terminal_ && ok && lines.empty() && leftOut == 0) return;
    ConWriteShown(AsBytes(shownInput));
    if (ok) {
      ConWrite(" -> ");
      ConWriteShown(output);
    } else {
      ConWrite(": not converted.");
    }
    ConEndLine();
    for (const std::string& line : lines) {
      ConWrite("  ");
      ConWriteShown(AsBytes(line));
      ConEndLine();
    }
    if (leftOut != 0) {
      ConWrite("  (");
      ConWrite(DecimalText(static_cast<std::int32_t>(leftOut)).view());
      ConWriteLine(leftOut == 1 ? " more line)" : " more lines)");
    }
  }

  // Inputs that failed before the files were known, reported already.
  void CountFailures(int count) {
    done_ += count;
    if (count != 0 && firstFailure_ == 0) firstFailure_ = 3;
  }

  // An input that is refused before any file is done: a line of its own.
  void Refused(const std::string& shownInput, const std::string& why) {
    ++done_;
    if (firstFailure_ == 0) firstFailure_ = 3;
    ConWriteShown(AsBytes(shownInput));
    ConWrite(": not converted: ");
    ConWriteShown(AsBytes(why));
    ConEndLine();
  }

  // The summary line; the exit code of the run.
  int Finish() {
    std::string line = std::to_string(converted_) + " of " + std::to_string(total_) + " files " +
                       (converting_ ? "converted" : "copied");
    if (converted_ < total_) line += "; " + std::to_string(total_ - converted_) + " failed";
    ConBellLine(line + ".");
    return firstFailure_;
  }

 private:
  int total_;
  bool converting_;
  bool terminal_;
  int done_ = 0;
  int converted_ = 0;
  int firstFailure_ = 0;
};

// The DOS form of a name for comparing: / as \, expanded, upper case.
FileName ComparedForm(const SetupState& setup, Bytes name) {
  FileName form(name);
  ReplaceChar(form, '/', '\\');
  if (!ExpandFileName(setup, form)) form.Assign(name);
  return form;
}

// What one input of the run becomes, both names as typed.
struct BatchFile {
  FileName Input;   // a parameter, or a folder parameter and a name found in it
  FileName Output;  // the output folder parameter and the name the input gives
};

}  // namespace

int OutputFolderParam() {
  platform::Platform& p = platform::Get();
  for (int i = p.ParamCount(); i >= 3; --i) {
    Bytes param = p.Param(i);
    if (param.size() > FileName::kCapacity || IsStandardName(param)) continue;
    if (EndsInSeparator(param) || IsFolder(param)) return i;
  }
  return 0;
}

std::vector<FileName> GatherInputs(int folderParam, int& failed) {
  platform::Platform& p = platform::Get();
  std::vector<FileName> inputs;
  for (int i = 2; i < folderParam; ++i) {
    Bytes param = p.Param(i);
    if (param.size() > FileName::kCapacity) {
      ++failed;
      ReportInvalidName(param);
      continue;
    }
    if (IsStandardName(param)) {
      ++failed;
      ConWriteLine("-: not converted: the standard input cannot be one of many inputs.");
      continue;
    }
    if (!EndsInSeparator(param) && !IsFolder(param)) {
      inputs.emplace_back(param);
      continue;
    }
    std::vector<std::string> names;
    int err = p.ListFolder(param, names);
    std::erase_if(names, [](const std::string& n) { return !IsPcoName(AsBytes(n)); });
    if (err != 0 || names.empty()) {
      ++failed;
      ConWriteShown(AsBytes(Shown(param)));
      ConWriteLine(err != 0 ? ": not converted: the folder cannot be read."
                            : ": not converted: the folder holds no .PCO file.");
      continue;
    }
    std::sort(names.begin(), names.end(), ComesBefore);
    for (const std::string& name : names) {
      FileName input(param);
      if (!EndsInSeparator(param)) input.Append(SeparatorOf(param));
      input.Append(AsBytes(name));
      inputs.push_back(input);
    }
  }
  return inputs;
}

FileName OutputNameIn(Bytes folder, Bytes input, std::string_view extension) {
  FileName name(folder);
  if (!EndsInSeparator(folder)) name.Append(SeparatorOf(folder));
  Bytes last = LastPart(input);
  if (extension.empty()) {
    name.Append(last);
    return name;
  }
  std::size_t dot = ExtensionStart(input) - (input.size() - last.size());
  Bytes oldExtension = last.subspan(dot);
  name.Append(last.first(dot));
  // NOTES.PCO gives NOTES.WP5, notes.pco notes.wp5.
  bool upper = std::any_of(oldExtension.begin(), oldExtension.end(),
                           [](unsigned char c) { return c >= 'A' && c <= 'Z'; }) &&
               std::none_of(oldExtension.begin(), oldExtension.end(),
                            [](unsigned char c) { return c >= 'a' && c <= 'z'; });
  // The table spells extensions in capitals.
  for (char c : extension) {
    auto b = static_cast<unsigned char>(c);
    name.Append(upper || b < 'A' || b > 'Z' ? b : static_cast<unsigned char>(b + 0x20));
  }
  return name;
}

void RunManyFiles(RunState& run, int folderParam) {
  platform::Platform& p = platform::Get();
  run.FirstOptionIndex = folderParam + 1;
  run.ConsoleAnswers = false;
  run.NamesFromCommandLine = true;
  run.InputIsStandard = run.OutputIsStandard = false;
  const bool converting = run.Mode == RunMode::Convert;

  SetupState setup;
  ReadCurrentDirectory(setup);
  const Bytes folder = p.Param(folderParam);
  if (!IsFolder(folder)) {
    FileName expanded = ComparedForm(setup, folder);
    // Neither the final dot of the expansion nor the separator typed is a
    // part of the folder's name.
    StripTrailingChar(expanded, '.');
    StripTrailingChar(expanded, '\\');
    ConBell();
    ConWrite("The folder ");
    ConWriteShown(expanded);
    ConWriteLine(" does not exist.");
    FatalStop();
  }

  // One record settled for all, without questions; each file is converted
  // with a copy of its own.
  ConversionSettings settled;
  if (converting) {
    RunState settling = run;
    settling.OutputFileName.Clear();
    EndOnStop(SettleConversionSettings(settled, settling));
    // Every file would fail alike: the run stops before the first.
    if (Stop stop = LoadOutputLibrary(settled.Format)) EndAfterStop(stop);
  }
  const std::string_view extension = converting ? ExtensionOf(settled.Format) : "";

  int failedInputs = 0;
  std::vector<FileName> inputs = GatherInputs(folderParam, failedInputs);
  std::vector<BatchFile> files;
  for (const FileName& input : inputs) {
    files.push_back(BatchFile{input, OutputNameIn(folder, input.bytes(), extension)});
  }

  // Two inputs that would write one output, or an output that would take
  // an input's place, are refused before anything is written.
  // Each form, with the files that have it, in order.
  std::map<std::string, std::vector<std::size_t>> byInput, byOutput;
  for (std::size_t i = 0; i < files.size(); ++i) {
    byInput[Text(ComparedForm(setup, files[i].Input.bytes()))].push_back(i);
    byOutput[Text(ComparedForm(setup, files[i].Output.bytes()))].push_back(i);
  }
  // The first of the files in list that is not i; none: files.size().
  auto other = [&](const std::vector<std::size_t>& list, std::size_t i) {
    for (std::size_t j : list) {
      if (j != i) return j;
    }
    return files.size();
  };
  std::vector<std::string> refusal(files.size());
  for (const auto& [form, writers] : byOutput) {
    auto readers = byInput.find(form);
    for (std::size_t i : writers) {
      if (std::size_t j = other(writers, i); j != files.size()) {
        refusal[i] =
            Shown(files[j].Input.bytes()) + " would write " + Text(files[i].Output) + " as well.";
      } else if (readers != byInput.end() && other(readers->second, i) != files.size()) {
        refusal[i] = Text(files[i].Output) + " is one of the inputs.";
      }
    }
  }

  Report report(static_cast<int>(files.size()) + failedInputs, converting);
  report.CountFailures(failedInputs);
  UnderlineChanger changer;
  bool wrote42 = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const BatchFile& f = files[i];
    const std::string shown = Shown(f.Input.bytes());
    if (!refusal[i].empty()) {
      report.Refused(shown, refusal[i]);
      continue;
    }
    report.Starting(shown);
    int exitCode = 0;
    std::vector<std::string> lines;
    std::size_t leftOut = 0;
    {
      HeldConsole held(shown + ": not converted.");
      RunState fileRun = run;
      // The names as set-up expects them from the command line: \ for /.
      fileRun.InputFileName = f.Input;
      fileRun.OutputFileName = f.Output;
      ReplaceChar(fileRun.InputFileName, '/', '\\');
      ReplaceChar(fileRun.OutputFileName, '/', '\\');
      SetupState fileSetup;
      Stop stop = Stop::Fatal();
      if (CheckFiles(fileRun, fileSetup)) {
        if (converting) {
          ConversionSettings settings = settled;
          stop = ConvertFile(fileRun, settings, false);
          if (!stop && WritesWp42(settings.Format)) wrote42 = true;
        } else {
          stop = changer.Run(fileRun);
        }
      }
      if (stop) WriteStopMessage(stop, fileRun);
      exitCode = stop ? stop.ExitCode : 0;
      lines = held.Lines();
      leftOut = held.LinesLeftOut();
    }
    report.Done(shown, f.Output.bytes(), exitCode, lines, leftOut);
  }
  int code = report.Finish();
  if (wrote42) ShowWp42Warning();
  p.Exit(code);
}

}  // namespace talvo

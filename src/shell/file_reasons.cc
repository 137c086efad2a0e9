#include "shell/file_reasons.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/platform.h"

namespace talvo {

namespace {

// The name as the user knows it: the final dot of an expansion names the
// same file and is left out.
void WriteNameLine(std::string_view before, Bytes name, std::string_view after) {
  if (name.size() > 1 && name.back() == '.') name = name.first(name.size() - 1);
  ConWrite(before);
  ConWriteHostText(name);
  ConWriteLine(after);
}

bool IsFolder(Bytes dosName) {
  std::int64_t size = 0;
  return platform::Get().Examine(dosName, size) == platform::FileKind::kFolder;
}

}  // namespace

Bytes FolderOf(Bytes dosName) {
  std::size_t end = dosName.size();
  while (end > 0 && dosName[end - 1] != '\\') --end;
  if (end == 0) return dosName.first(0);
  // C:\NAME lies in C:\, C:\WORK\NAME in C:\WORK.
  bool root = end == 3 && dosName[1] == ':';
  return dosName.first(root ? end : end - 1);
}

void ReportFileReason(int error, Bytes dosName) {
  namespace dos = platform::dos;
  switch (error) {
    case dos::kFileNotFound:
    case dos::kPathNotFound:
      if (error == dos::kPathNotFound || !IsFolder(FolderOf(dosName))) {
        WriteNameLine("The folder ", FolderOf(dosName), " does not exist.");
      } else {
        WriteNameLine("", dosName, " does not exist.");
      }
      return;
    case dos::kAccessDenied:
      if (IsFolder(dosName)) {
        WriteNameLine("", dosName, " is a folder.");
      } else {
        WriteNameLine("Permission denied: ", dosName, "");
      }
      return;
    case dos::kTooManyOpenFiles:
      ConWriteLine("Too many files are open.");
      return;
    case dos::kLinkLoop:
      WriteNameLine("Too many levels of symbolic links: ", dosName, "");
      return;
    default:
      return;
  }
}

void WriteStopMessage(const Stop& stop, const RunState& run) {
  if (stop.Message != nullptr) ConBellLine(stop.Message);
  if (stop.Error == 0) return;
  if (stop.ErrorFile == StopFile::kInput && !run.InputIsStandard) {
    ReportFileReason(stop.Error, run.InputFileName.bytes());
  } else if (stop.ErrorFile == StopFile::kOutput && !run.OutputIsStandard) {
    ReportFileReason(stop.Error, run.OutputFileName.bytes());
  } else if (stop.ErrorFile == StopFile::kOutput && stop.Error == platform::dos::kAccessDenied) {
    // The one standard output that is refused.
    ConWriteLine("The standard output is a terminal: a document is not written there.");
  }
}

}  // namespace talvo

#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace talvo::platform {

namespace {

constexpr std::int32_t kMaxFree = 0x7FFFFFFF;

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Splits on either separator, leaving out empty components.
std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string path;
  for (const std::string& p : parts) path += "/" + p;
  return path;
}

// REPORT. names REPORT, as on DOS; names of dots only are left alone.
std::string WithoutFinalDot(std::string component) {
  if (component.size() > 1 && component.back() == '.' &&
      component.find_first_not_of('.') != std::string::npos) {
    component.pop_back();
  }
  return component;
}

// The entry of dir that component names: the exact name, else the first
// case variant in byte order, else the component in lower case.
std::string MatchInDirectory(const std::string& dir, const std::string& component) {
  std::string exact = (dir == "/" ? "" : dir) + "/" + component;
  struct stat st {};
  if (lstat(exact.c_str(), &st) == 0) return component;

  std::string best;
  bool found = false;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string_view name(e->d_name);
      if (!SameIgnoringCase(name, component)) continue;
      if (!found || name < std::string_view(best)) {
        best.assign(name);
        found = true;
      }
    }
    closedir(d);
  }
  if (found) return best;
  std::string lower = component;
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

}  // namespace

std::string DosFormOfHostDirectory(const std::string& hostDir) {
  std::string dos = "C:";
  std::vector<std::string> parts = Components(hostDir);
  if (parts.empty()) return dos + "\\";
  for (const std::string& p : parts) {
    dos += '\\';
    for (char c : p) dos += UpperAscii(c);
  }
  return dos;
}

int HostPathOfDosName(Bytes dosName, const std::string& workingDir, std::string& hostPath) {
  std::string_view name(reinterpret_cast<const char*>(dosName.data()), dosName.size());
  if (name.find('\0') != std::string_view::npos) return dos::kPathNotFound;
  if (name.size() >= 2 && name[1] == ':') {
    if (UpperAscii(name[0]) != 'C') return dos::kPathNotFound;
    name.remove_prefix(2);
  }

  const std::vector<std::string> cwd = Components(workingDir);
  bool absolute = !name.empty() && IsSeparator(name[0]);
  if (!absolute && workingDir.empty()) return dos::kPathNotFound;
  std::vector<std::string> parts = absolute ? std::vector<std::string>{} : cwd;
  // While parts is a prefix of the working directory, its components are
  // spelt as the working directory spells them.
  bool onCwd = true;
  std::size_t leftCwdAt = 0;

  for (std::string component : Components(name)) {
    if (component == ".") continue;
    if (component == "..") {
      if (!parts.empty()) parts.pop_back();
      if (!onCwd && parts.size() <= leftCwdAt) onCwd = true;
      continue;
    }
    component = WithoutFinalDot(std::move(component));
    std::size_t k = parts.size();
    if (onCwd && k < cwd.size() && SameIgnoringCase(component, cwd[k])) {
      parts.push_back(cwd[k]);
      continue;
    }
    if (onCwd) {
      onCwd = false;
      leftCwdAt = k;
    }
    parts.push_back(MatchInDirectory(Join(parts), component));
  }
  hostPath = Join(parts);
  return 0;
}

std::int32_t CappedFreeBytes(std::uint64_t availableBlocks, std::uint64_t blockSize) {
  if (availableBlocks == 0 || blockSize == 0) return 0;
  if (availableBlocks > static_cast<std::uint64_t>(kMaxFree) / blockSize) return kMaxFree;
  return static_cast<std::int32_t>(availableBlocks * blockSize);
}

}  // namespace talvo::platform

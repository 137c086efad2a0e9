#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/host_calls.h"
#include "platform/platform.h"

namespace talvo::platform {

namespace {

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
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

bool EntryExists(const std::string& dir, const std::string& name) {
  std::string path = (dir == "/" ? "" : dir) + "/" + name;
  struct stat st {};
  return Retrying([&] { return lstat(path.c_str(), &st); }) == 0;
}

// The first entry of dir, in byte order, that is component but for case;
// empty when there is none.
std::string CaseVariantInDirectory(const std::string& dir, const std::string& component) {
  std::string best;
  if (DIR* d = Retrying([&] { return opendir(dir.c_str()); })) {
    while (dirent* e = readdir(d)) {
      std::string_view name(e->d_name);
      if (!SameIgnoringCase(name, component)) continue;
      if (best.empty() || name < std::string_view(best)) best.assign(name);
    }
    closedir(d);
  }
  return best;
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

  for (std::string component : Components(name)) {
    if (component == ".") continue;
    if (component == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    component = WithoutFinalDot(std::move(component));
    std::string dir = Join(parts);
    std::size_t k = parts.size();
    // On the working directory's own path, a component is spelt as the
    // working directory spells it unless it names an entry exactly as typed.
    bool onCwd = k < cwd.size() && std::equal(parts.begin(), parts.end(), cwd.begin()) &&
                 SameIgnoringCase(component, cwd[k]);
    if (EntryExists(dir, component)) {
      parts.push_back(component);
    } else if (onCwd) {
      parts.push_back(cwd[k]);
    } else if (std::string variant = CaseVariantInDirectory(dir, component); !variant.empty()) {
      parts.push_back(variant);
    } else {
      parts.push_back(component);  // a new name takes the case typed
    }
  }
  hostPath = Join(parts);
  return 0;
}

std::int64_t FreeBytesOf(std::uint64_t availableBlocks, std::uint64_t blockSize) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  if (availableBlocks == 0 || blockSize == 0) return 0;
  if (availableBlocks > static_cast<std::uint64_t>(kMost) / blockSize) return kMost;
  return static_cast<std::int64_t>(availableBlocks * blockSize);
}

}  // namespace talvo::platform

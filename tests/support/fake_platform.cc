#include "fake_platform.h"

#include <stdexcept>

#include "platform/host_library.h"

namespace talvo::testing {

using platform::FileHandle;
using platform::OpenMode;
namespace dos = platform::dos;

namespace {

// No DOS name resolves to a name that holds it.
const std::string kScratchMark = "?SCRATCH";
// The standard streams live under names no DOS name resolves to.
const std::string kStandardInput = "?STDIN";
const std::string kStandardOutput = "?STDOUT";

bool IsScratch(const std::string& path) {
  return path.find(kScratchMark) != std::string::npos;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    if (c == '/') c = '\\';
  }
  return s;
}

}  // namespace

FakePlatform::FakePlatform() {
  AddDrive('C', "C:\\WORK");
}

void FakePlatform::AddDrive(char letter, std::string currentDirectory, std::int64_t freeBytes) {
  drives_[letter] = Drive{Upper(currentDirectory), freeBytes};
  std::string dir =
      Resolve(std::string(1, letter) + ":" + drives_[letter].currentDirectory.substr(2));
  while (dir.size() > 3) {
    files_[dir].directory = true;
    dir = Parent(dir);
  }
}

void FakePlatform::AddLink(const std::string& dosName, const std::string& target) {
  links_[Resolve(dosName)] = Resolve(target);
}

std::string FakePlatform::Resolve(const std::string& dosName) const {
  std::string name = Upper(dosName);
  char drive = currentDrive_;
  if (name.size() >= 2 && name[1] == ':') {
    drive = name[0];
    name = name.substr(2);
  }
  std::string base;
  if (name.empty() || name[0] != '\\') {
    auto it = drives_.find(drive);
    base = it == drives_.end() ? "" : it->second.currentDirectory.substr(2);
  }
  std::vector<std::string> parts;
  std::string whole = base + "\\" + name;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('\\', start);
    if (end == std::string::npos) end = whole.size();
    std::string part = whole.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out(1, drive);
  out += ":";
  for (std::string& p : parts) {
    if (p.size() > 1 && p.back() == '.') p.pop_back();
    out += "\\" + p;
  }
  if (parts.empty()) out += "\\";
  auto link = links_.find(out);
  return link == links_.end() ? out : link->second;
}

std::string FakePlatform::Parent(const std::string& path) const {
  std::size_t p = path.rfind('\\');
  if (p == std::string::npos || p <= 2) return path.substr(0, 3);
  return path.substr(0, p);
}

FakePlatform::File& FakePlatform::AddFile(const std::string& dosName, std::string data) {
  std::string path = Resolve(dosName);
  for (std::string dir = Parent(path); dir.size() > 3; dir = Parent(dir))
    files_[dir].directory = true;
  File& f = files_[path];
  f = File{};
  f.data = std::move(data);
  return f;
}

void FakePlatform::AddDirectory(const std::string& dosName) {
  std::string path = Resolve(dosName);
  for (std::string dir = path; dir.size() > 3; dir = Parent(dir)) files_[dir].directory = true;
}

bool FakePlatform::HasFile(const std::string& dosName) const {
  auto it = files_.find(Resolve(dosName));
  return it != files_.end() && !it->second.directory;
}

const std::string& FakePlatform::FileData(const std::string& dosName) const {
  auto it = files_.find(Resolve(dosName));
  if (it == files_.end()) throw std::out_of_range("no such fake file: " + dosName);
  return it->second.data;
}

std::vector<std::string> FakePlatform::Files() const {
  std::vector<std::string> names;
  for (const auto& [path, file] : files_) {
    if (!file.directory) names.push_back(path);
  }
  return names;
}

int FakePlatform::OpenFileCount() const {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  return static_cast<int>(open_.size());
}

// --- Console

void FakePlatform::CheckBreak() {
  if (!breakPending_ || ending_) return;
  breakPending_ = false;
  inputPos_ = input_.size();
  screen_ += "^C\n";
  log_ += "^C\n";
  Exit(255);
}

void FakePlatform::Write(Bytes text) {
  CheckBreak();
  std::string s(reinterpret_cast<const char*>(text.data()), text.size());
  screen_ += s;
  log_ += s;
}

void FakePlatform::EndLine() {
  CheckBreak();
  screen_ += "\n";
  log_ += "\n";
}

void FakePlatform::ClearScreen() {
  CheckBreak();
  log_ += "[CLS]";
}

void FakePlatform::ClearWindow() {
  CheckBreak();
  log_ += "[CLW]";
}

void FakePlatform::SetWindow(int left, int top, int right, int bottom) {
  CheckBreak();
  log_ += "[WIN " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) +
          "," + std::to_string(bottom) + "]";
}

void FakePlatform::LowIntensity() {
  CheckBreak();
  log_ += "[LOW]";
}

void FakePlatform::Blink(bool on) {
  CheckBreak();
  blinking_ = on;
  log_ += on ? "[BLINK]" : "[/BLINK]";
}

std::size_t FakePlatform::ReadLine(unsigned char* buf, std::size_t cap) {
  if (breakAt_ == inputPos_) {
    breakAt_ = std::string::npos;
    breakPending_ = true;
  }
  CheckBreak();
  if (inputPos_ >= input_.size()) {
    EndLine();
    Exit(255);
  }
  std::size_t end = input_.find('\n', inputPos_);
  if (end == std::string::npos) end = input_.size();
  std::string line = input_.substr(inputPos_, end - inputPos_);
  inputPos_ = end < input_.size() ? end + 1 : end;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A terminal echoes what is typed.
  screen_ += line + "\n";
  log_ += line + "\n";
  std::size_t n = line.size() < cap ? line.size() : cap;
  for (std::size_t i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(line[i]);
  return n;
}

unsigned char FakePlatform::ReadKey() {
  if (breakAt_ == inputPos_) {
    breakAt_ = std::string::npos;
    breakPending_ = true;
  }
  CheckBreak();
  if (inputPos_ >= input_.size()) {
    EndLine();
    Exit(255);
  }
  return static_cast<unsigned char>(input_[inputPos_++]);
}

bool FakePlatform::ReadAnswer(unsigned char& key) {
  if (breakAt_ == inputPos_) {
    breakAt_ = std::string::npos;
    breakPending_ = true;
  }
  CheckBreak();
  while (!terminal_ && inputPos_ < input_.size() &&
         (input_[inputPos_] == '\r' || input_[inputPos_] == '\n')) {
    ++inputPos_;
  }
  if (inputPos_ >= input_.size()) return false;
  key = static_cast<unsigned char>(input_[inputPos_++]);
  return true;
}

void FakePlatform::ShowStatus(Bytes text) {
  CheckBreak();
  if (!terminal_) return;
  statuses_.emplace_back(reinterpret_cast<const char*>(text.data()), text.size());
  log_ += "[STATUS " + statuses_.back() + "]";
}

void FakePlatform::ConsoleToStandardError() {
  consoleOnStandardError_ = true;
  log_ += "[STDERR]";
}

// --- Process

Bytes FakePlatform::Param(int index) const {
  const std::string& p = params_.at(static_cast<std::size_t>(index - 1));
  return AsBytes(p);
}

void FakePlatform::Pause(int milliseconds) {
  pausedMs_ += milliseconds;
  ++pauseCount_;
}

void FakePlatform::EndProgram(int code, bool runTimeError) {
  if (!ending_) {
    ending_ = true;
    if (hook_ != nullptr) hook_(code, runTimeError);
  }
  RemoveTempFiles();
  ending_ = false;
  throw ProgramEnd{code, runTimeError};
}

// --- Files

int FakePlatform::Open(Bytes dosName, OpenMode mode, FileHandle& handle) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  handle = platform::kNoFile;
  std::string path =
      Resolve(std::string(reinterpret_cast<const char*>(dosName.data()), dosName.size()));
  fileLog_.push_back((mode == OpenMode::kCreate ? "create " : "open ") + path);
  auto it = files_.find(path);
  if (mode == OpenMode::kCreate) {
    if (int err = CreationError(path); err != 0) return err;
    if (it == files_.end()) it = files_.emplace(path, File{}).first;
    it->second.data.clear();
  } else {
    if (int err = CreationError(path); err == dos::kPathNotFound) return err;
    if (path.size() <= 3) return dos::kAccessDenied;
    if (it == files_.end()) return dos::kFileNotFound;
    if (it->second.directory || it->second.unreadable) return dos::kAccessDenied;
    if (mode == OpenMode::kReadWrite && it->second.readOnly) return dos::kAccessDenied;
  }
  handle = nextHandle_++;
  open_[handle] = OpenFile{path, 0, mode != OpenMode::kRead};
  return 0;
}

int FakePlatform::Read(FileHandle h, unsigned char* buf, std::size_t count, std::size_t& got) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  got = 0;
  auto it = open_.find(h);
  if (it == open_.end()) return dos::kInvalidHandle;
  File& f = files_.at(it->second.path);
  fileLog_.push_back("read " + std::to_string(count));
  if (f.readError != 0) return f.readError;
  std::size_t pos = it->second.position;
  if (pos < f.data.size()) {
    got = f.data.size() - pos < count ? f.data.size() - pos : count;
    for (std::size_t i = 0; i < got; ++i) buf[i] = static_cast<unsigned char>(f.data[pos + i]);
  }
  it->second.position = pos + got;
  return 0;
}

int FakePlatform::Write(FileHandle h, const unsigned char* buf, std::size_t count,
                        std::size_t& written) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  written = 0;
  auto it = open_.find(h);
  if (it == open_.end()) return dos::kInvalidHandle;
  File& f = files_.at(it->second.path);
  fileLog_.push_back("write " + std::to_string(count));
  if (!it->second.writable) return dos::kAccessDenied;
  if (f.writeError != 0) return f.writeError;
  std::size_t pos = it->second.position;
  std::size_t n = count;
  if (f.limit >= 0) {
    std::size_t room =
        pos < static_cast<std::size_t>(f.limit) ? static_cast<std::size_t>(f.limit) - pos : 0;
    if (n > room) n = room;
  }
  if (f.data.size() < pos + n) f.data.resize(pos + n);
  for (std::size_t i = 0; i < n; ++i) f.data[pos + i] = static_cast<char>(buf[i]);
  it->second.position = pos + n;
  written = n;
  return 0;
}

int FakePlatform::Size(FileHandle h, std::int64_t& size) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  auto it = open_.find(h);
  if (it == open_.end()) return dos::kInvalidHandle;
  const File& f = files_.at(it->second.path);
  if (f.sizeError != 0) return f.sizeError;
  size = static_cast<std::int64_t>(f.data.size());
  return 0;
}

int FakePlatform::Close(FileHandle h) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  auto it = open_.find(h);
  if (it == open_.end()) return dos::kInvalidHandle;
  fileLog_.push_back("close");
  int err = files_.at(it->second.path).closeError;
  if (err != 0) return err;
  if (IsScratch(it->second.path)) {
    std::size_t size = files_.at(it->second.path).data.size();
    if (size > largestScratch_) largestScratch_ = size;
    files_.erase(it->second.path);
  }
  open_.erase(it);
  return 0;
}

int FakePlatform::CreationError(const std::string& path) const {
  if (drives_.find(path[0]) == drives_.end()) return dos::kPathNotFound;
  std::string parent = Parent(path);
  if (parent.size() > 3) {
    auto pit = files_.find(parent);
    if (pit == files_.end() || !pit->second.directory) return dos::kPathNotFound;
  }
  if (path.size() <= 3) return dos::kAccessDenied;
  auto it = files_.find(path);
  if (it != files_.end() && (it->second.directory || it->second.readOnly)) {
    return dos::kAccessDenied;
  }
  return 0;
}

int FakePlatform::CreateTempFile(Bytes dosName, FileHandle& handle) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  handle = platform::kNoFile;
  std::string path =
      Resolve(std::string(reinterpret_cast<const char*>(dosName.data()), dosName.size()));
  fileLog_.push_back("create " + path);
  if (int err = CreationError(path); err != 0) return err;
  std::string temp =
      Parent(path) + (Parent(path).size() > 3 ? "\\" : "") + "~TEMP" + std::to_string(++tempCount_);
  File f;
  if (auto it = files_.find(path); it != files_.end()) {
    f = it->second;
    f.data.clear();
  }
  files_[temp] = f;
  handle = nextHandle_++;
  open_[handle] = OpenFile{temp, 0, true};
  temps_[handle] = TempFile{temp, path};
  scratchFolder_ = Parent(path);
  return 0;
}

int FakePlatform::CommitTempFile(FileHandle h) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  auto temp = temps_.find(h);
  auto it = open_.find(h);
  if (temp == temps_.end() || it == open_.end()) return dos::kInvalidHandle;
  fileLog_.push_back("commit");
  if (temp->second.path == temp->second.target) {  // written directly
    open_.erase(it);
    temps_.erase(temp);
    return 0;
  }
  File& f = files_.at(it->second.path);
  if (f.closeError != 0) return f.closeError;
  files_[temp->second.target] = f;
  files_.erase(temp->second.path);
  open_.erase(it);
  temps_.erase(temp);
  return 0;
}

void FakePlatform::RemoveTempFiles() {
  for (const auto& [h, temp] : temps_) {
    open_.erase(h);
    if (temp.path != temp.target) files_.erase(temp.path);
  }
  temps_.clear();
  // Scratch files go too, whatever the end.
  for (auto it = open_.begin(); it != open_.end();) {
    if (!IsScratch(it->second.path)) {
      ++it;
      continue;
    }
    files_.erase(it->second.path);
    it = open_.erase(it);
  }
}

void FakePlatform::DiscardTempFile(FileHandle h) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  auto temp = temps_.find(h);
  if (temp == temps_.end()) return;
  fileLog_.push_back("discard");
  open_.erase(h);
  if (temp->second.path != temp->second.target) files_.erase(temp->second.path);
  temps_.erase(temp);
}

void FakePlatform::SetStandardInput(std::string data) {
  files_[kStandardInput].data = std::move(data);
}

const std::string& FakePlatform::StandardOutput() const {
  static const std::string none;
  auto it = files_.find(kStandardOutput);
  return it == files_.end() ? none : it->second.data;
}

int FakePlatform::OpenStandardInput(FileHandle& handle) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  fileLog_.push_back("open standard input");
  files_[kStandardInput];
  handle = nextHandle_++;
  open_[handle] = OpenFile{kStandardInput, 0, false};
  return 0;
}

int FakePlatform::OpenStandardOutput(FileHandle& handle) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  fileLog_.push_back("open standard output");
  files_[kStandardOutput];
  scratchFolder_.clear();
  handle = nextHandle_++;
  open_[handle] = OpenFile{kStandardOutput, 0, true};
  temps_[handle] = TempFile{kStandardOutput, kStandardOutput};
  return 0;
}

bool FakePlatform::IsStandardOutput(Bytes dosName) {
  return !standardOutputName_.empty() &&
         Resolve(std::string(reinterpret_cast<const char*>(dosName.data()), dosName.size())) ==
             standardOutputName_;
}

platform::FileKind FakePlatform::Examine(Bytes dosName, std::int64_t& size) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  std::string path =
      Resolve(std::string(reinterpret_cast<const char*>(dosName.data()), dosName.size()));
  if (path.size() <= 3)
    return drives_.contains(path[0]) ? platform::FileKind::kFolder : platform::FileKind::kMissing;
  auto it = files_.find(path);
  if (it == files_.end()) return platform::FileKind::kMissing;
  if (it->second.directory) return platform::FileKind::kFolder;
  if (it->second.stream) return platform::FileKind::kStream;
  size = static_cast<std::int64_t>(it->second.data.size());
  return platform::FileKind::kFile;
}

int FakePlatform::ListFolder(Bytes dosName, std::vector<std::string>& names) {
  std::string path =
      Resolve(std::string(reinterpret_cast<const char*>(dosName.data()), dosName.size()));
  std::int64_t size = 0;
  if (Examine(dosName, size) != platform::FileKind::kFolder) return dos::kPathNotFound;
  fileLog_.push_back("list " + path);
  for (const auto& [name, file] : files_) {
    if (file.directory || name.size() <= 3 || Parent(name) != path || IsScratch(name)) continue;
    std::string part = name.substr(name.rfind('\\') + 1);
    if (part[0] != '.') names.push_back(part);
  }
  return 0;
}

// Scratch files lie in the folder of the last temporary output (the current
// directory before one is made), under a name no DOS name resolves to.
int FakePlatform::OpenScratch(FileHandle& handle) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  std::string folder = scratchFolder_.empty() ? Parent(Resolve("X")) : scratchFolder_;
  if (folder.size() > 3) folder += "\\";
  std::string path = folder + kScratchMark + std::to_string(++scratchSerial_);
  fileLog_.push_back("scratch");
  files_[path] = File{};
  handle = nextHandle_++;
  open_[handle] = OpenFile{path, 0, true};
  return 0;
}

int FakePlatform::Rewind(FileHandle h) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  auto it = open_.find(h);
  if (it == open_.end()) return dos::kInvalidHandle;
  it->second.position = 0;
  return 0;
}

int FakePlatform::ScratchCount() const {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  int n = 0;
  for (const auto& [handle, file] : open_) n += IsScratch(file.path);
  return n;
}

bool FakePlatform::IsRegularFile(FileHandle h) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  auto it = open_.find(h);
  return it != open_.end() && !files_.at(it->second.path).stream;
}

bool FakePlatform::SameFile(Bytes dosNameA, Bytes dosNameB) {
  const std::lock_guard<std::recursive_mutex> lock(filesLock_.mutex);
  auto name = [](Bytes b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
  };
  std::string a = Resolve(name(dosNameA));
  auto it = files_.find(a);
  return it != files_.end() && !it->second.directory && a == Resolve(name(dosNameB));
}

// --- Drives

void FakePlatform::CurrentDirectory(int drive, platform::DirText& dir) {
  char letter = drive == 0 ? currentDrive_ : static_cast<char>('A' + drive - 1);
  auto it = drives_.find(letter);
  if (it == drives_.end()) {
    dir.Assign(std::string(1, letter) + ":\\");
  } else {
    dir.Assign(it->second.currentDirectory);
  }
}

std::int64_t FakePlatform::FreeBytes(Bytes dosName) {
  std::string path =
      Resolve(std::string(reinterpret_cast<const char*>(dosName.data()), dosName.size()));
  auto it = drives_.find(path[0]);
  return it == drives_.end() ? -1 : it->second.freeBytes;
}

platform::Library FakePlatform::OpenLibrary(const char* fileName, std::string& reason) {
  return platform::HostOpenLibrary(fileName, reason);
}

platform::LibraryFunction FakePlatform::FindFunction(platform::Library library, const char* name,
                                                     std::string& reason) {
  return platform::HostFindFunction(library, name, reason);
}

}  // namespace talvo::testing

#include "end_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "bytes_diff.h"
#include "known_outline.h"
#include "vt_screen.h"

namespace talvo::e2e {

LongOutline MakeLongOutline(bool withWarnings) {
  LongOutline o;
  o.input = ".HEAD 1  Long outline\r\n";
  o.document = Wp42Heading('\x80', "Long outline");
  for (int section = 1; o.input.size() < 16'000'000; ++section) {
    std::string title = "Section " + std::to_string(section);
    o.input += ".HEAD 2  " + title + "\r\n";
    o.document += Wp42Heading('\x81', title);
    for (int line = 1; line <= 10; ++line) {
      std::string text = "Line " + std::to_string(line) + " of this section holds plain words.";
      o.input += "     " + text + "\r\n";
      o.document += "\t" + text + "\n";
    }
    if (withWarnings) o.input += "@Sx\r\n";
  }
  return o;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything in a folder, one description per entry, recursively: kind,
// mode, and for a file its size, modification time and a digest of its
// bytes. A link is described by its target and never followed (it may point
// at a device).
Snapshot TakeSnapshot(const TempDir& dir) {
  namespace fs = std::filesystem;
  Snapshot entries;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir.path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string path = it->path().string();
    std::string name = path.substr(dir.path().size() + 1);
    struct stat st {};
    std::ostringstream d;
    if (lstat(path.c_str(), &st) != 0) {
      d << "gone";
    } else {
      d << std::oct << (st.st_mode & 07777) << std::dec;
      if (S_ISLNK(st.st_mode)) {
        d << " link to " << fs::read_symlink(path, ec).string();
      } else if (S_ISDIR(st.st_mode)) {
        d << " folder";
      } else if (S_ISREG(st.st_mode)) {
        std::string bytes = ReadFile(path);
        d << " file of " << st.st_size << " bytes, changed " << st.st_mtim.tv_sec << "."
          << st.st_mtim.tv_nsec << ", digest " << std::hash<std::string>{}(bytes);
      } else {
        d << " other";
      }
    }
    entries[name] = d.str();
  }
  return entries;
}

// An older document under the output's name, with its own bits and an old
// modification time, so that any change to it shows.
void WriteOldOutput(const TempDir& dir, const std::string& name) {
  dir.Write(name, testing::Hex("FF 57 50 43") + "an older document");
  ASSERT_EQ(chmod(dir.At(name).c_str(), 0640), 0);
  const timespec times[2] = {{978'307'200, 0}, {978'307'200, 0}};  // 2001-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, dir.At(name).c_str(), times, 0), 0);
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Nothing in the folder but the output document was created or changed.
void ExpectOnlyOutputChanged(Snapshot before, Snapshot after, const std::string& output) {
  before.erase(output);
  after.erase(output);
  EXPECT_EQ(after, before);
}

// The terminal as the program leaves it: the last scrolling region and the
// last attribute change in the raw output are the whole screen and plain
// text, the cursor is at the start of a line, and the terminal's own modes
// are back (canonical input, echo, signals, its ^C echo).
::testing::AssertionResult TerminalLeftUsable(TerminalRun& run) {
  const std::string& out = run.Output();
  std::string region = "(none)", attributes = "(none)";
  bool windowSet = false;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\x1b' || out[i + 1] != '[') continue;
    std::size_t j = i + 2;
    while (j < out.size() && (out[j] < 0x40 || out[j] > 0x7E)) ++j;
    if (j == out.size()) break;
    std::string params = out.substr(i + 2, j - i - 2);
    if (out[j] == 'r') {
      region = params;
      if (params == "10;25") windowSet = true;
    }
    if (out[j] == 'm') attributes = params;
    i = j;
  }
  VtScreen screen;
  screen.Feed(out);
  auto failure = [&](const std::string& what) {
    return ::testing::AssertionFailure() << what << "\nscreen:\n" << screen.Dump();
  };
  if (!windowSet) return failure("the window of rows 10 to 25 was never set");
  if (region != "" && region != "1;25") return failure("scrolling region left as " + region);
  if (attributes != "" && attributes != "0") return failure("attributes left as " + attributes);
  if (screen.RegionTop() != 1 || screen.RegionBottom() != 25) return failure("region not whole");
  if (screen.CursorColumn() != 1) return failure("cursor not at the start of a line");
  unsigned long modes = run.LocalModes();
  for (unsigned long mode : {ICANON, ECHO, ISIG, ECHOCTL}) {
    if ((modes & mode) == 0) return failure("a terminal mode was not given back");
  }
  return ::testing::AssertionSuccess();
}

}  // namespace talvo::e2e

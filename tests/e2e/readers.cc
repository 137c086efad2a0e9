#include "readers.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace talvo::e2e {

::testing::AssertionResult ReaderInstalled(const ReaderTool& tool, std::string& path) {
  const char* env = std::getenv("PATH");
  std::string dirs = env != nullptr && *env != '\0' ? env : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + tool.program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) {
      path = candidate;
      return ::testing::AssertionSuccess();
    }
    start = end + 1;
  }
  return ::testing::AssertionFailure()
         << "the reader " << tool.program << " is missing: apt-get install " << tool.package;
}

std::string Collapse(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string OutlineFile(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

RunResult ConvertOutline(const TempDir& dir, const std::string& pcoName, const std::string& bytes,
                         const std::string& wpName, const std::vector<std::string>& settings) {
  dir.Write(pcoName, bytes);
  std::vector<std::string> args = {"1", pcoName, wpName};
  args.insert(args.end(), settings.begin(), settings.end());
  return RunTalvo(args, dir.path());
}

std::string ReadWithLibwpd(const std::string& tool, const TempDir& dir, const std::string& wpName) {
  RunResult run = RunCommand({tool, dir.At(wpName)}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << tool << ": " << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << tool << ": " << run.output;
  return run.output;
}

// LibreOffice starts slowly, so all documents go to one run of it, with a
// profile of its own so that parallel tests do not meet. The WordPerfect
// filter is named so that a document it cannot read is not taken in as plain
// text instead.
std::map<std::string, std::string> LibreOfficeConvert(const std::string& soffice,
                                                      const TempDir& dir,
                                                      const std::vector<std::string>& files,
                                                      const std::string& format,
                                                      std::string& output) {
  std::vector<std::string> argv = {soffice,
                                   "-env:UserInstallation=file://" + dir.At("profile"),
                                   "--headless",
                                   "--norestore",
                                   "--infilter=WordPerfect",
                                   "--convert-to",
                                   format,
                                   "--outdir",
                                   dir.At(format)};
  argv.insert(argv.end(), files.begin(), files.end());
  RunOptions options;
  options.timeoutMs = 240000;
  RunResult run = RunCommand(argv, dir.path(), options);
  output = run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
  std::map<std::string, std::string> written;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir.At(format), ec)) {
    written[entry.path().stem().string()] = entry.path().string();
  }
  return written;
}

std::map<std::string, std::string> LibreOfficeHtml(const std::string& soffice, const TempDir& dir,
                                                   const std::vector<std::string>& files,
                                                   std::string& output) {
  std::map<std::string, std::string> html;
  for (const auto& [stem, path] : LibreOfficeConvert(soffice, dir, files, "html", output)) {
    std::ifstream in(path, std::ios::binary);
    html[stem] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return html;
}

std::string CodePageCharacter(const char* const rows[8], unsigned char b) {
  const std::string row = rows[(b - 0x80) / 16];
  const int wanted = (b - 0x80) % 16;
  std::size_t start = 0;
  for (int k = 0;; ++k) {
    std::size_t end = start + 1;
    while (end < row.size() && (static_cast<unsigned char>(row[end]) & 0xC0) == 0x80) ++end;
    if (k == wanted) return row.substr(start, end - start);
    start = end;
  }
}

std::string ChromiumText(const std::string& chromium, const TempDir& dir, const std::string& page) {
  RunOptions options;
  options.timeoutMs = 120000;
  // Chromium refuses to run as root inside its sandbox.
  RunResult dom =
      RunCommand({"/bin/sh", "-c",
                  chromium + (geteuid() == 0 ? " --no-sandbox" : "") +
                      " --headless --disable-gpu --no-first-run --disable-background-networking"
                      " --disable-component-update --disable-sync --user-data-dir=" +
                      dir.At("chromium-profile") + " --dump-dom file://" + page + " 2>/dev/null"},
                 dir.path(), options);
  EXPECT_EQ(dom.exitCode, 0) << dom.output;
  std::string text;
  bool inTag = false;
  for (char c : dom.output) {
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') {
      inTag = false;
      text += ' ';
    }
  }
  for (std::size_t at = text.find("&nbsp;"); at != std::string::npos; at = text.find("&nbsp;")) {
    text.replace(at, 6, "\u00A0");
  }
  return text;
}

std::vector<std::string> RawLines(const std::string& raw) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < raw.size()) {
    std::size_t end = raw.find('\n', start);
    if (end == std::string::npos) end = raw.size();
    std::string line = raw.substr(start, end - start);
    start = end + 1;
    line.erase(0, line.find_first_not_of(' '));
    lines.push_back(line);
  }
  return lines;
}

double RawAttribute(const std::string& line, const std::string& name) {
  std::size_t at = line.find(name + ": ");
  return at == std::string::npos ? 0 : std::stod(line.substr(at + name.size() + 2));
}

}  // namespace talvo::e2e

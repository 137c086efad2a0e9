#include "shell/held_console.h"

#include "platform/console.h"

namespace talvo {

namespace {

// The lines that say only that a file's run has begun: the report's own
// line says that.
bool IsProgressLine(const std::string& line) {
  return line == "Beginning to read Structured File" || line == "Reading input file";
}

}  // namespace

HeldConsole::HeldConsole(std::string heading)
    : inner_(platform::Get()), heading_(std::move(heading)) {
  platform::Install(this);
}

HeldConsole::~HeldConsole() {
  platform::Install(&inner_);
}

void HeldConsole::Write(Bytes text) {
  for (unsigned char c : text) {
    // The bells belong to a run of one file; the report sounds its own.
    if (c != kBell && line_.size() < kHeldBytes) line_ += static_cast<char>(c);
  }
}

// Whole lines are held while they fit; past the bound they are counted.
void HeldConsole::EndLine() {
  if (IsProgressLine(line_)) {
    // Not held at all.
  } else if (bytes_ + line_.size() + 1 <= kHeldBytes) {
    bytes_ += line_.size() + 1;
    lines_.push_back(line_);
  } else {
    ++leftOut_;
  }
  line_.clear();
}

std::vector<std::string> HeldConsole::Lines() const {
  std::vector<std::string> lines = lines_;
  if (!line_.empty()) lines.push_back(line_);
  return lines;
}

void HeldConsole::EndProgram(int code, bool runTimeError) {
  // The end is reported by the console under this one: first what the file's
  // run had written.
  platform::Install(&inner_);
  ConWrite(heading_);
  ConEndLine();
  for (const std::string& line : Lines()) {
    ConWrite("  ");
    ConWriteShown(AsBytes(line));
    ConEndLine();
  }
  inner_.EndProgram(code, runTimeError);
}

}  // namespace talvo

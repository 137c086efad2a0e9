// What a run of the real binary leaves behind, and the checks on it: a
// snapshot of a folder, an older output to be kept or replaced, the
// terminal's state at the end; a long outline to be stopped in the middle.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <map>
#include <string>

#include "run_binary.h"

namespace talvo::e2e {

// A structured file of several megabytes and the 4.2 document it gives:
// sections of one-line paragraphs. With warnings, every section ends with an
// @S command that only complains on the console and writes nothing.
struct LongOutline {
  std::string input;
  std::string document;
};
LongOutline MakeLongOutline(bool withWarnings);

// Whether the tests and the program run under the sanitizers, several
// times slower: the longest tables then take a bounded sample.
constexpr bool UnderSanitizers() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

std::size_t Count(const std::string& text, const std::string& part);
std::string ReadFile(const std::string& path);

// Everything in a folder, one description per entry, recursively: kind,
// mode, and for a file its size, modification time and a digest of its
// bytes. A link is described by its target and never followed.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const TempDir& dir);
// An older document under the output's name, mode 0640 and an old
// modification time, so that any change to it shows.
void WriteOldOutput(const TempDir& dir, const std::string& name);
// The permission bits a new file gets under the user's mask.
mode_t NewFileMode();
// Nothing in the folder but the output document was created or changed.
void ExpectOnlyOutputChanged(Snapshot before, Snapshot after, const std::string& output);
// The terminal as the program leaves it: whole screen, plain attributes,
// the cursor at the start of a line, the terminal's own modes back.
::testing::AssertionResult TerminalLeftUsable(TerminalRun& run);

}  // namespace talvo::e2e

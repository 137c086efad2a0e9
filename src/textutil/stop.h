// A stop: what a routine hands back when the run cannot go on. The routine
// that finds the fault writes its message (or leaves one line for the
// shell to write); the shell alone sounds the bells, pauses, cleans up and
// ends the program with the stop's exit code.
#pragma once

#include <cstdint>

namespace talvo {

enum class StopKind : std::uint8_t {
  kNone,    // the run goes on
  kFatal,   // three bells, a line end, a pause, exit code 3
  kPaused,  // a pause, then exit code 3
  kAtOnce,  // exit code 3 at once: no bells, no pause
};

// The file whose open or create failed, where a stop comes of one.
enum class StopFile : std::uint8_t { kNone, kInput, kOutput };

// Sixteen bytes, so that it is handed back in registers on the per-line
// path, where nearly every call hands back none.
struct [[nodiscard]] Stop {
  // A line that the shell writes after a bell; none when the finder has
  // written its message itself.
  const char* Message = nullptr;
  StopKind Kind = StopKind::kNone;
  std::uint8_t ExitCode = 0;
  // The DOS error of the failed open or create behind the stop, and of
  // which file, where there is one: the shell tells the user its reason.
  std::uint8_t Error = 0;
  StopFile ErrorFile = StopFile::kNone;

  explicit operator bool() const { return Kind != StopKind::kNone; }

  // The same stop, with the error that file's open or create gave.
  Stop Of(StopFile file, int error) const {
    Stop s = *this;
    s.ErrorFile = file;
    s.Error = static_cast<std::uint8_t>(error);
    return s;
  }

  static Stop None() { return {}; }
  static Stop Fatal(const char* message = nullptr) { return {message, StopKind::kFatal, 3}; }
  static Stop Paused(const char* message) { return {message, StopKind::kPaused, 3}; }
  static Stop AtOnce(int exitCode = 3) {
    return {nullptr, StopKind::kAtOnce, static_cast<std::uint8_t>(exitCode)};
  }
};

}  // namespace talvo

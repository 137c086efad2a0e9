// A stop: what a routine hands back when the run cannot go on. The routine
// that finds the fault writes its message (or leaves one line for the
// shell to write); the shell alone sounds the bells, pauses, cleans up and
// ends the program with the stop's exit code.
#pragma once

#include <cstdint>
#include <string_view>

namespace talvo {

enum class StopKind : std::uint8_t {
  kNone,    // the run goes on
  kFatal,   // three bells, a line end, a pause, exit code 3
  kPaused,  // a pause, then exit code 3
  kAtOnce,  // exit code 3 at once: no bells, no pause
};

struct [[nodiscard]] Stop {
  StopKind Kind = StopKind::kNone;
  // A line that the shell writes after a bell; empty when the finder has
  // written its message itself.
  std::string_view Message;
  int ExitCode = 0;

  explicit operator bool() const { return Kind != StopKind::kNone; }

  static Stop None() { return {}; }
  static Stop Fatal(std::string_view message = {}) { return {StopKind::kFatal, message, 3}; }
  static Stop Paused(std::string_view message) { return {StopKind::kPaused, message, 3}; }
  static Stop AtOnce() { return {StopKind::kAtOnce, {}, 3}; }
};

}  // namespace talvo

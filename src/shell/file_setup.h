// File set-up: the run mode and both file names from the command line, the
// checks of the names and files, their expansion into full upper-case paths.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "settings/run_state.h"

namespace talvo {

inline constexpr double SpaceMargin = 1.05;

struct SetupState {
  FileName CurrentDirectory;  // always ends in a backslash
  CountedString<2> CurrentDrive;
};

// The run mode and the two names from the command line into run, or a
// fatal stop.
void ReadCommandLineFiles(RunState& run);
// Checks and expands run's names, leaving the working values of the current
// drive in setup; sets FilesReady when both names pass; else returns (menu
// mode) or stops.
void SetUpFiles(RunState& run, SetupState& setup);
// Rewrites name into its expanded form against setup's current directory;
// false when that does not fit.
bool ExpandFileName(const SetupState& setup, FileName& name);
// Whether the file opens for reading and writing; then its size.
bool ProbeFile(const FileName& name, std::int32_t& size);

}  // namespace talvo

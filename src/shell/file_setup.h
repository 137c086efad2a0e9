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
// Whether the command line names the standard output (-) as the output; the
// console then writes to the standard error.
bool OutputIsStandardOutput();
// Checks and expands run's names, leaving the working values of the current
// drive in setup; sets FilesReady when both names pass; else returns (menu
// mode) or stops.
void SetUpFiles(RunState& run, SetupState& setup);
// The checks of SetUpFiles: true when both names pass; else false, the
// message written.
bool CheckFiles(RunState& run, SetupState& setup);
// The current directory of the current drive, ending in a backslash, and
// the drive, into setup.
void ReadCurrentDirectory(SetupState& setup);
// Rewrites name into its expanded form against setup's current directory;
// false when that does not fit.
bool ExpandFileName(const SetupState& setup, FileName& name);
// Opens the file for reading and gives its size; returns 0, or the DOS error
// of the open.
int ProbeFile(const FileName& name, std::int64_t& size);

}  // namespace talvo

// File set-up: the run mode and both file names from the command line, the
// checks of the names and files, their expansion into full upper-case paths.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "shell/run_state.h"

namespace talvo {

inline constexpr double SpaceMargin = 1.05;

struct SetupState {
  FileName CurrentDirectory;  // always ends in a backslash
  CountedString<2> CurrentDrive;
};

inline SetupState gSetup;

void ReadCommandLineFiles();
// Sets ready to true when both names pass; else returns (menu mode) or stops.
void SetUpFiles(bool& ready);
// Whether the name's form is valid; writes the message itself when not.
bool CheckFileName(const FileName& name);
// Rewrites name into its expanded form; false when that does not fit.
bool ExpandFileName(FileName& name);
// Whether the file opens for reading and writing; then its size.
bool ProbeFile(const FileName& name, std::int32_t& size);

}  // namespace talvo

// The main sequence of the program: console start, end handler, banner,
// window, run mode and file names, dispatch, and the normal end.
#pragma once

#include <string_view>

namespace talvo {

inline constexpr std::string_view VersionText = "2.1a";
inline constexpr std::string_view CompiledDateText = "September 27, 1988";

// Runs the program on the installed platform; ends through Platform::Exit.
[[noreturn]] void RunProgram();
void ShowBanner();
// Installed as the platform's end hook: after a run-time error it reports the
// error and closes the conversion's files; after an orderly end it does
// nothing.
void ExitHandler(int exitCode, bool runTimeError);

}  // namespace talvo

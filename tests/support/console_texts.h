// Console texts that tests of several layers expect: the banner every run
// shows first and the tail of a fatal stop. The banner's bytes are as a pipe
// gets them; the fake's console shows the same bytes between its markers,
// bells included, as a terminal would sound them.
#pragma once

#include <string>

namespace talvo::testing {

// The banner, blank line after it included.
inline const std::string kBanner =
    "TALVO -  Version 2.1a compiled September 27, 1988\n"
    "  Converts structured files to Word Perfect\n"
    "\n"
    "Ctrl-Break in response to a prompt exits\n"
    "\n";

// What a fatal stop writes after its message: three bells and a line end.
inline const std::string kFatalStop = "\a\a\a\n";
// The same on a pipe, where no bell is written: the line end alone.
inline const std::string kPipeFatalStop = "\n";

// The warning after a 4.2 document, as the console shows it.
inline const std::string kWp42Warning =
    "WARNING!\n"
    "\n"
    "  You MUST do an EXTENDED search for something not in\n"
    "  the file (e.g., qqqq) or do a spelling check (word \n"
    "  count option) the first time you load the translated\n"
    "  document into WordPerfect Version 4.2.\n"
    "\n"
    "\n";

}  // namespace talvo::testing

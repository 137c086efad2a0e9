#include "shell/usage.h"

#include <algorithm>
#include <string_view>

#include "platform/console.h"

#ifndef TALVO_PROJECT_VERSION
#error "the build names the version: TALVO_PROJECT_VERSION"
#endif

namespace talvo {

namespace {

// One entry a line, as printed; a new option is one more line here.
constexpr std::string_view kUsageLines[] = {
    "Usage: talvo MODE INPUT OUTPUT [OPTION...]",
    "       talvo",
    "       talvo --help | --version",
    "",
    "MODE 1 converts the structured file INPUT (.PCO) into the WordPerfect",
    "document OUTPUT; MODE 2 copies the .PCO file INPUT to OUTPUT, turning its",
    "underline codes into ~ and ^. Without parameters talvo shows a menu and",
    "asks for the two file names. An OUTPUT name ending in .htm or .html",
    "writes the outline as a web page.",
    "",
    "Options (MODE 1 only; any case; the / and the = may be any character):",
    "  /XR=42|50|HT  write WordPerfect 4.2 (the default) or 5.0, or a web page",
    "  /XI=Y|N     the outline begins with a title",
    "  /CN=Y|N     centre the title",
    "  /IH=Y|N     indent headings by their outline level",
    "  /SH=1|2     heading line spacing",
    "  /IT=Y|N     indent body text to the level of its heading",
    "  /ST=1|2     body text line spacing",
    "  /XP=Y|N     block-protect each heading with the paragraph after it",
    "  /PN=A|F     paragraph numbers automatic or fixed",
    "  /X1=c, /X2=c  the characters that turn underlining on and off",
    "              (or /X1=\\code, a number up to 255)",
    "  /XF=name    read the configuration file name instead of talvo.cnf",
    "  /XC=437|850|U8  the structured file's characters: code page 437 (the",
    "              default) or 850, or UTF-8",
    "  -h, --help     print this text and exit",
    "  -V, --version  print the version and exit",
    "",
    "Settings not given as options come from talvo.cnf in the working",
    "directory (or the file named by /XF=), then from questions.",
    "",
    "Exit codes: 0 done; 3 a stop that talvo reports itself; 255 Ctrl-C or",
    "the end of console input; any other: the error number of a failure.",
    "",
    "Manual: man talvo (in the source tree: man ./doc/talvo.1)",
};

constexpr std::string_view kVersionLine = "talvo " TALVO_PROJECT_VERSION;

bool Is(Bytes param, std::string_view text) {
  return std::ranges::equal(param, AsBytes(text));
}

}  // namespace

bool AnswerInformationRequest(Bytes firstParam) {
  if (Is(firstParam, "--help") || Is(firstParam, "-h")) {
    for (std::string_view line : kUsageLines) ConWriteLine(line);
    return true;
  }
  if (Is(firstParam, "--version") || Is(firstParam, "-V")) {
    ConWriteLine(kVersionLine);
    return true;
  }
  return false;
}

}  // namespace talvo

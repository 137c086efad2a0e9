#include "shell/usage.h"

#include <algorithm>
#include <string_view>

#include "platform/console.h"

namespace talvo {

namespace {

// One entry a line, as printed; a new option is one more line here.
constexpr std::string_view kUsageLines[] = {
    "Usage: talvo MODE INPUT OUTPUT [OPTION...]",
    "       talvo MODE INPUT... FOLDER [OPTION...]",
    "       talvo",
    "       talvo --help | --version",
    "",
    "MODE 1 converts the structured file INPUT (.PCO) into the WordPerfect",
    "document OUTPUT; MODE 2 copies the .PCO file INPUT to OUTPUT, turning its",
    "underline codes into ~ and ^. Without parameters talvo shows a menu and",
    "asks for the two file names. OUTPUT's extension chooses the format:",
    ".wp5 or .w50 WordPerfect 5.0, .wp4 or .w42 4.2 (where neither /XR= nor",
    "talvo.cnf chooses), .odt OpenDocument text, .docx Office Open XML, .htm",
    "or .html a web page, .opml OPML for an outliner, .md or .markdown",
    "Markdown for a notes app or pandoc, .txt plain text; any other name gets",
    "4.2. - as INPUT reads the standard input, - as OUTPUT writes the standard",
    "output (the messages then go to the standard error).",
    "",
    "An existing FOLDER, or a name ending in /, after the inputs: each INPUT",
    "(a folder: its .PCO files) is converted into FOLDER under its own name",
    "with the format's extension (.wp, .wp5, .odt, .docx, .html, .opml, .md,",
    ".txt), as a run of its own; no question is asked, and the options come",
    "after FOLDER.",
    "",
    "Options (MODE 1 only; any case; the / and the = may be any character):",
    "  /XR=42|50|OD|DX|HT|OP|MD|TX  write WordPerfect 4.2 (the default) or",
    "              5.0, OpenDocument text, Office Open XML, a web page, OPML,",
    "              Markdown or plain text",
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
    "  /XL=tag     the language of the text, such as en or de-CH, which",
    "              the web page names",
    "  /XT=437|U8  plain text in code page 437 or in UTF-8 (the default)",
    "  -h, --help     print this text and exit",
    "  -V, --version  print the version and exit",
    "",
    "Settings not given as options come from talvo.cnf in the working",
    "directory (or the file named by /XF=), then from questions.",
    "",
    "Exit codes: 0 done (every file, in a run over many); 3 a stop that talvo",
    "reports itself; 255 Ctrl-C or the end of console input; any other: the",
    "error number of a failure. A run over many files ends with the code of",
    "the first file that failed.",
    "",
    "Manual: man talvo (in the source tree: man ./doc/talvo.1)",
};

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
    ConWrite("talvo ");
    ConWriteLine(VersionText);
    return true;
  }
  return false;
}

}  // namespace talvo

// The independent WordPerfect readers that end-to-end tests open the
// program's documents with: where each is installed, the program run on an
// outline to make a document for them, libwpd's tools run on it, and
// wpd2raw's trace taken a line at a time.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "run_binary.h"

namespace talvo::e2e {

// A reader program and the Debian package that brings it.
struct ReaderTool {
  const char* program;
  const char* package;
};
inline constexpr ReaderTool kWpd2RawTool{"wpd2raw", "libwpd-tools"};
inline constexpr ReaderTool kWpd2TextTool{"wpd2text", "libwpd-tools"};
inline constexpr ReaderTool kWp2LatexTool{"wp2latex", "wp2latex"};
inline constexpr ReaderTool kSofficeTool{"soffice", "libreoffice-writer-nogui"};
inline constexpr ReaderTool kChromiumTool{"chromium", "chromium"};
inline constexpr ReaderTool kPandocTool{"pandoc", "pandoc"};

// Sets path to the tool as found on PATH; when it is not there, a failure
// that names the package to install. Use as ASSERT_TRUE(ReaderInstalled(...)).
::testing::AssertionResult ReaderInstalled(const ReaderTool& tool, std::string& path);

// White space run together into single blanks, none at the ends.
std::string Collapse(const std::string& text);

// The outline file of lines, each ended with CR LF.
std::string OutlineFile(const std::vector<std::string>& lines);

// Writes bytes as pcoName in dir and runs the program there in mode 1 on it,
// writing wpName, with settings after the two names.
RunResult ConvertOutline(const TempDir& dir, const std::string& pcoName, const std::string& bytes,
                         const std::string& wpName, const std::vector<std::string>& settings);

// Runs a libwpd tool (wpd2raw, wpd2text: its path) on wpName in dir and
// expects it to end with 0 and report no ERROR; returns what it printed.
std::string ReadWithLibwpd(const std::string& tool, const TempDir& dir, const std::string& wpName);

// Has LibreOffice (soffice: its path) open the documents (full paths) in one
// run and save each as HTML in dir/html; the HTML of each document it could
// open, by stem. What it printed goes to output.
std::map<std::string, std::string> LibreOfficeHtml(const std::string& soffice, const TempDir& dir,
                                                   const std::vector<std::string>& files,
                                                   std::string& output);

// Has LibreOffice (soffice: its path) open the documents (full paths) in one
// run and save each in format (an extension LibreOffice converts to, such
// as pdf) in dir/format; the files it wrote, by stem. What it printed goes
// to output.
std::map<std::string, std::string> LibreOfficeConvert(const std::string& soffice,
                                                      const TempDir& dir,
                                                      const std::vector<std::string>& files,
                                                      const std::string& format,
                                                      std::string& output);

// The UTF-8 text of byte b (80h-FFh) in a code page given as 8 rows of 16
// characters in UTF-8, from 80h.
std::string CodePageCharacter(const char* const rows[8], unsigned char b);

// The text of the page (a full path) as headless Chromium (chromium: its
// path) renders it into its DOM: each tag a blank, and the no-break space,
// which the DOM is written out with as an entity, as itself.
std::string ChromiumText(const std::string& chromium, const TempDir& dir, const std::string& page);

// wpd2raw's output a line each, without the indent that shows nesting.
std::vector<std::string> RawLines(const std::string& raw);

// The number after "name: " in a line of wpd2raw's output; 0 when the line
// has none.
double RawAttribute(const std::string& line, const std::string& name);

}  // namespace talvo::e2e

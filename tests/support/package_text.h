// The text of a package the program wrote, read with libxml2's parser: the
// main text and each note's text, in order, without white space, a hyphen
// that never breaks read as U+2011. For the checks that a word-processor format
// shows the text the document events tell.
#pragma once

#include <string>
#include <vector>

namespace talvo::testing {

struct PackageText {
  std::string main;
  std::vector<std::string> notes;
};

// False when the package does not unzip or any XML part is not well-formed.
bool OdtText(const std::string& package, PackageText& text);
bool DocxText(const std::string& package, PackageText& text);

}  // namespace talvo::testing

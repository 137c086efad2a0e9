// The page's markup as the tests of the page and of the conversions into it
// expect it, written by hand: the end of the page, the body between, and the
// notes (a numbered link in the text, the list at the end).
#pragma once

#include <string>
#include <vector>

namespace talvo::testing {

inline const std::string kPageEnd = "</body>\n</html>\n";

// What stands between the head and the end of the page; the whole page
// when it has no body.
inline std::string PageBody(const std::string& page) {
  std::size_t from = page.find("<body>\n");
  std::size_t to = page.rfind(kPageEnd);
  if (from == std::string::npos || to == std::string::npos || to < from) return page;
  return page.substr(from + 7, to - from - 7);
}

inline std::string NoteRef(int n) {
  std::string k = std::to_string(n);
  return "<a href=\"#fn" + k + "\" class=\"footnote-ref\" id=\"fnref" + k +
         "\" role=\"doc-noteref\"><sup>" + k + "</sup></a>";
}

inline std::string NoteList(const std::vector<std::string>& notes) {
  std::string out =
      "<section id=\"footnotes\" class=\"footnotes footnotes-end-of-document\" "
      "role=\"doc-endnotes\">\n<hr>\n<ol>\n";
  for (std::size_t i = 0; i < notes.size(); ++i) {
    std::string k = std::to_string(i + 1);
    out += "<li id=\"fn" + k + "\">\n<p>" + notes[i] + " <a href=\"#fnref" + k +
           "\" class=\"footnote-back\" role=\"doc-backlink\">\u21A9\uFE0E</a></p>\n</li>\n";
  }
  return out + "</ol>\n</section>\n";
}

}  // namespace talvo::testing

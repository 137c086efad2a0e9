// The page's frame: its head (the document type, the title, the small
// stylesheet) and the texts that open and close the notes and the page.
#pragma once

#include <string_view>

namespace talvo::html {

// The document type and the opening of the html element, whose lang
// attribute, when the language is known, comes between them.
inline constexpr std::string_view kPageStart = "<!DOCTYPE html>\n<html";
inline constexpr std::string_view kHeadStart =
    ">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
inline constexpr std::string_view kHeadEnd =
    "</title>\n"
    "<style>\n"
    "body{max-width:6.5in;margin:1in auto;padding:0 1em;font-family:\"Times New Roman\",Times,"
    "serif;font-size:12pt;line-height:1.2}\n"
    "p,h1,h2,h3,h4,h5,h6,ol,li{margin:0}\n"
    "h1,h2,h3,h4,h5,h6{font-size:1em;font-weight:bold}\n"
    "h1{font-size:1.2em}\n"
    ".num{display:inline-block;text-indent:0}\n"
    ".title,.centre{text-align:center}\n"
    ".double{line-height:2.4}\n"
    ".blank{min-height:1.2em}\n"
    ".blank.double{min-height:2.4em}\n"
    ".keep{break-inside:avoid}\n"
    "h1.keep,h2.keep,h3.keep,h4.keep,h5.keep,h6.keep{break-after:avoid}\n"
    ".tab{white-space:pre}\n"
    ".footnotes{margin-top:2em}\n"
    ".footnote-ref sup{line-height:0}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";
// The title of a page whose outline has no text.
inline constexpr std::string_view kUntitled = "Outline";
// The notes as pandoc writes them, so that readers of its pages read ours.
inline constexpr std::string_view kNotesStart =
    "<section id=\"footnotes\" class=\"footnotes footnotes-end-of-document\" "
    "role=\"doc-endnotes\">\n<hr>\n<ol>\n";
inline constexpr std::string_view kNotesEnd = "</ol>\n</section>\n";
inline constexpr std::string_view kPageEnd = "</body>\n</html>\n";

}  // namespace talvo::html

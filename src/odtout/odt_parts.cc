#include "odtout/odt_parts.h"

#include "textutil/integer.h"

namespace talvo::odt {

namespace {

#define TALVO_ODF_NAMESPACES                                                  \
  " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""        \
  " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""          \
  " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""            \
  " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"" \
  " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

constexpr char kStylesStart[] =
    "<office:document-styles" TALVO_ODF_NAMESPACES
    " office:version=\"1.2\">"
    "<office:font-face-decls>"
    "<style:font-face style:name=\"Times New Roman\" svg:font-family=\"'Times New Roman'\""
    " style:font-family-generic=\"roman\" style:font-pitch=\"variable\"/>"
    "</office:font-face-decls>"
    "<office:styles>"
    "<style:default-style style:family=\"paragraph\">"
    "<style:paragraph-properties style:tab-stop-distance=\"0.5in\" style:writing-mode=\"lr-tb\"/>"
    "<style:text-properties style:font-name=\"Times New Roman\" fo:font-size=\"12pt\""
    " fo:language=\"en\" fo:country=\"US\" fo:hyphenate=\"false\"/>"
    "</style:default-style>"
    "<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\"/>"
    "<style:style style:name=\"Title\" style:family=\"paragraph\""
    " style:parent-style-name=\"Standard\" style:class=\"chapter\"/>"
    "<style:style style:name=\"Heading\" style:family=\"paragraph\""
    " style:parent-style-name=\"Standard\" style:class=\"text\"/>"
    "<style:style style:name=\"Footnote\" style:family=\"paragraph\""
    " style:parent-style-name=\"Standard\" style:class=\"extra\"/>";

constexpr char kStylesEnd[] =
    "<text:notes-configuration text:note-class=\"footnote\" style:num-format=\"1\""
    " text:start-value=\"0\" text:footnotes-position=\"page\""
    " text:start-numbering-at=\"document\"/>"
    "</office:styles>"
    "<office:automatic-styles>"
    "<style:page-layout style:name=\"Letter\">"
    "<style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\""
    " style:print-orientation=\"portrait\" fo:margin-top=\"1in\" fo:margin-bottom=\"1in\""
    " fo:margin-left=\"1in\" fo:margin-right=\"1in\"/>"
    "</style:page-layout>"
    "</office:automatic-styles>"
    "<office:master-styles>"
    "<style:master-page style:name=\"Standard\" style:page-layout-name=\"Letter\"/>"
    "</office:master-styles>"
    "</office:document-styles>\n";

constexpr char kMetaStart[] =
    "<office:document-meta"
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.2\">"
    "<office:meta><meta:generator>TALVO</meta:generator>";
constexpr char kMetaEnd[] = "</office:meta></office:document-meta>\n";

// The outline style: I. A. 1. a. (1) (a) i) a).
struct LevelFormat {
  const char* format;
  const char* prefix;
  const char* suffix;
};
constexpr LevelFormat kLevelFormats[events::kOutlineLevels] = {
    {"I", "", "."},  {"A", "", "."},  {"1", "", "."}, {"a", "", "."},
    {"1", "(", ")"}, {"a", "(", ")"}, {"i", "", ")"}, {"a", "", ")"},
};

}  // namespace

const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest"
    " xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
    " manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
    " manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>\n";

const char kContentStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content" TALVO_ODF_NAMESPACES
    " office:version=\"1.2\">"
    "<office:automatic-styles>"
    "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties"
    " fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties"
    " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\""
    " style:text-underline-color=\"font-color\"/></style:style>"
    "<style:style style:name=\"T3\" style:family=\"text\"><style:text-properties"
    " fo:font-weight=\"bold\" style:text-underline-style=\"solid\""
    " style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\"/>"
    "</style:style>"
    "<style:style style:name=\"T4\" style:family=\"text\"><style:text-properties"
    " style:text-position=\"super 58%\"/></style:style>"
    "<style:style style:name=\"T5\" style:family=\"text\"><style:text-properties"
    " fo:font-weight=\"bold\" style:text-position=\"super 58%\"/></style:style>"
    "<style:style style:name=\"T6\" style:family=\"text\"><style:text-properties"
    " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\""
    " style:text-underline-color=\"font-color\" style:text-position=\"super 58%\"/>"
    "</style:style>"
    "<style:style style:name=\"T7\" style:family=\"text\"><style:text-properties"
    " fo:font-weight=\"bold\" style:text-underline-style=\"solid\""
    " style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\""
    " style:text-position=\"super 58%\"/></style:style>"
    "<style:style style:name=\"T8\" style:family=\"text\"><style:text-properties"
    " style:text-position=\"sub 58%\"/></style:style>"
    "<style:style style:name=\"T9\" style:family=\"text\"><style:text-properties"
    " fo:font-weight=\"bold\" style:text-position=\"sub 58%\"/></style:style>"
    "<style:style style:name=\"T10\" style:family=\"text\"><style:text-properties"
    " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\""
    " style:text-underline-color=\"font-color\" style:text-position=\"sub 58%\"/>"
    "</style:style>"
    "<style:style style:name=\"T11\" style:family=\"text\"><style:text-properties"
    " fo:font-weight=\"bold\" style:text-underline-style=\"solid\""
    " style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\""
    " style:text-position=\"sub 58%\"/></style:style>";
const char kContentBody[] = "</office:automatic-styles><office:body><office:text>";
const char kContentEnd[] = "</office:text></office:body></office:document-content>\n";

const char* TextStyleName(unsigned attributes) {
  // Superscript and subscript at once show as superscript.
  if ((attributes & 12u) == 12u) attributes &= ~8u;
  static constexpr const char* kNames[] = {"",   "T1", "T2", "T3", "T4",  "T5",
                                           "T6", "T7", "T8", "T9", "T10", "T11"};
  return kNames[attributes & 15u];
}

CountedString<16> StopsText(int stops) {
  CountedString<16> out;
  if (stops < 0) out.Append('-');
  int n = stops < 0 ? -stops : stops;
  out.Append(DecimalText(n / 2));
  if (n % 2 != 0) out.Append(AsBytes(".5"));
  out.Append(AsBytes("in"));
  return out;
}

bool WriteStyles(zip::ZipPackage& package, const HeadingPlace (&places)[events::kOutlineLevels]) {
  package.Write(kDeclaration);
  package.Write(kStylesStart);
  xml::XmlWriter w;
  w.Open(zip::ZipPackage::WriteInto, &package);
  for (int level = 1; level <= events::kOutlineLevels; ++level) {
    CountedString<24> name(std::string_view("Heading_20_"));
    name.Append(DecimalText(level));
    CountedString<24> shown(std::string_view("Heading "));
    shown.Append(DecimalText(level));
    w.Start("style:style");
    w.Attribute("style:name", name);
    w.Attribute("style:display-name", shown);
    w.Attribute("style:family", "paragraph");
    w.Attribute("style:parent-style-name", "Heading");
    w.Attribute("style:default-outline-level", level);
    w.Attribute("style:class", "text");
    w.End();
  }
  w.Start("text:outline-style");
  w.Attribute("style:name", "Outline");
  for (int level = 0; level < events::kOutlineLevels; ++level) {
    const LevelFormat& f = kLevelFormats[level];
    const HeadingPlace& p = places[level];
    w.Start("text:outline-level-style");
    w.Attribute("text:level", level + 1);
    if (*f.prefix != 0) w.Attribute("style:num-prefix", f.prefix);
    w.Attribute("style:num-suffix", f.suffix);
    w.Attribute("style:num-format", f.format);
    w.Start("style:list-level-properties");
    w.Attribute("text:list-level-position-and-space-mode", "label-alignment");
    w.Start("style:list-level-label-alignment");
    w.Attribute("text:label-followed-by", "listtab");
    w.Attribute("text:list-tab-stop-position", StopsText(p.TextStart));
    w.Attribute("fo:text-indent", StopsText(p.FirstLine - p.Left));
    w.Attribute("fo:margin-left", StopsText(p.Left));
    w.End();
    w.End();
    w.End();
  }
  w.End();
  w.Close();
  package.Write(kStylesEnd);
  return !w.Failed();
}

bool WriteMeta(zip::ZipPackage& package, Bytes titleUtf8) {
  package.Write(kDeclaration);
  package.Write(kMetaStart);
  bool ok = true;
  if (!titleUtf8.empty()) {
    xml::XmlWriter w;
    w.Open(zip::ZipPackage::WriteInto, &package);
    w.Start("dc:title");
    w.Text(titleUtf8);
    w.Close();
    ok = !w.Failed();
  }
  package.Write(kMetaEnd);
  return ok;
}

}  // namespace talvo::odt

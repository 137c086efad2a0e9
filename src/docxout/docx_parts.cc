#include "docxout/docx_parts.h"

#include "textutil/integer.h"
#include "xmlout/xml_writer.h"

namespace talvo::docx {

namespace {

#define TALVO_W_NAMESPACE \
  " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Heading n, at the 0-based outline level i.
#define TALVO_HEADING_STYLE(n, i)                                                          \
  "<w:style w:type=\"paragraph\" w:styleId=\"Heading" #n "\"><w:name w:val=\"heading " #n  \
  "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/>" \
  "<w:qFormat/><w:pPr><w:numPr><w:ilvl w:val=\"" #i                                        \
  "\"/><w:numId w:val=\"1\"/></w:numPr>"                                                   \
  "<w:outlineLvl w:val=\"" #i "\"/></w:pPr></w:style>"

struct LevelFormat {
  const char* format;
  const char* text;
};
constexpr LevelFormat kLevelFormats[events::kOutlineLevels] = {
    {"upperRoman", "%1."}, {"upperLetter", "%2."},  {"decimal", "%3."},    {"lowerLetter", "%4."},
    {"decimal", "(%5)"},   {"lowerLetter", "(%6)"}, {"lowerRoman", "%7)"}, {"lowerLetter", "%8)"},
};

}  // namespace

const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\""
    " ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
    "<Override PartName=\"/word/footnotes.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\""
    " ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "</Types>\n";

const char kPackageRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
    "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
    "</Relationships>\n";

const char kDocumentRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/styles\" Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/numbering\" Target=\"numbering.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/footnotes\" Target=\"footnotes.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/settings\" Target=\"settings.xml\"/>"
    "</Relationships>\n";

const char kSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:settings" TALVO_W_NAMESPACE
    ">"
    "<w:defaultTabStop w:val=\"720\"/>"
    "<w:characterSpacingControl w:val=\"doNotCompress\"/>"
    "<w:footnotePr><w:footnote w:id=\"-1\"/><w:footnote w:id=\"0\"/></w:footnotePr>"
    "<w:compat><w:compatSetting w:name=\"compatibilityMode\""
    " w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
    "</w:settings>\n";

const char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles" TALVO_W_NAMESPACE
    ">"
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\""
    " w:hAnsi=\"Times New Roman\" w:eastAsia=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
    "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\"/></w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
    "</w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
    "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
    "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/></w:style>"
    TALVO_HEADING_STYLE(1, 0) TALVO_HEADING_STYLE(2, 1) TALVO_HEADING_STYLE(3, 2)
    TALVO_HEADING_STYLE(4, 3) TALVO_HEADING_STYLE(5, 4) TALVO_HEADING_STYLE(6, 5)
    TALVO_HEADING_STYLE(7, 6) TALVO_HEADING_STYLE(8, 7)
    "<w:style w:type=\"paragraph\" w:styleId=\"FootnoteText\">"
    "<w:name w:val=\"footnote text\"/><w:basedOn w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"FootnoteReference\">"
    "<w:name w:val=\"footnote reference\"/><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
    "</w:style>"
    "</w:styles>\n";

const char kDocumentStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:document" TALVO_W_NAMESPACE "><w:body>";
const char kDocumentEnd[] =
    "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\""
    " w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
    "</w:sectPr></w:body></w:document>\n";

const char kFootnotesStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:footnotes" TALVO_W_NAMESPACE
    ">"
    "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
    "</w:footnote>"
    "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
    "<w:continuationSeparator/></w:r></w:p></w:footnote>";
const char kFootnotesEnd[] = "</w:footnotes>\n";

const char* HeadingStyle(int level) {
  static constexpr const char* kNames[] = {"Heading1", "Heading2", "Heading3", "Heading4",
                                           "Heading5", "Heading6", "Heading7", "Heading8"};
  return kNames[level & 7];
}

CountedString<16> TwipsText(int stops) {
  if (stops < -30000) stops = -30000;
  if (stops > 30000) stops = 30000;
  CountedString<16> out;
  out.Append(DecimalText(stops * 720));
  return out;
}

bool WriteNumbering(zip::ZipPackage& package,
                    const HeadingPlace (&places)[events::kOutlineLevels]) {
  package.Write(kDeclaration);
  xml::XmlWriter w;
  w.Open(zip::ZipPackage::WriteInto, &package);
  w.Start("w:numbering");
  w.Attribute("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  w.Start("w:abstractNum");
  w.Attribute("w:abstractNumId", 0);
  w.Empty("w:multiLevelType", "w:val", "multilevel");
  for (int level = 0; level < events::kOutlineLevels; ++level) {
    const LevelFormat& f = kLevelFormats[level];
    const HeadingPlace& p = places[level];
    w.Start("w:lvl");
    w.Attribute("w:ilvl", level);
    w.Empty("w:start", "w:val", "1");
    w.Empty("w:numFmt", "w:val", f.format);
    w.Empty("w:pStyle", "w:val", HeadingStyle(level));
    w.Empty("w:lvlText", "w:val", f.text);
    w.Empty("w:lvlJc", "w:val", "left");
    w.Start("w:pPr");
    w.Start("w:tabs");
    w.Start("w:tab");
    w.Attribute("w:val", "num");
    w.Attribute("w:pos", TwipsText(p.TextStart));
    w.End();
    w.End();
    w.Start("w:ind");
    w.Attribute("w:left", TwipsText(p.Left));
    if (p.FirstLine < p.Left) {
      w.Attribute("w:hanging", TwipsText(p.Left - p.FirstLine));
    } else {
      w.Attribute("w:firstLine", TwipsText(p.FirstLine - p.Left));
    }
    w.End();
    w.End();
    w.End();
  }
  w.End();
  w.Start("w:num");
  w.Attribute("w:numId", 1);
  w.Empty("w:abstractNumId", "w:val", "0");
  w.End();
  w.Close();
  package.Write("\n");
  return !w.Failed();
}

bool WriteCoreProperties(zip::ZipPackage& package, Bytes titleUtf8) {
  package.Write(kDeclaration);
  xml::XmlWriter w;
  w.Open(zip::ZipPackage::WriteInto, &package);
  w.Start("cp:coreProperties");
  w.Attribute("xmlns:cp",
              "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
  w.Attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
  if (!titleUtf8.empty()) {
    w.Start("dc:title");
    w.Text(titleUtf8);
    w.End();
  }
  w.Close();
  package.Write("\n");
  return !w.Failed();
}

}  // namespace talvo::docx

// The fixed parts of an Office Open XML document, and those made from a few
// values at the end: the content types and relationships, the settings (tab
// stops every half inch, the footnote separators), the styles (12-point Times
// New Roman, the heading styles linked to the outline numbering), the
// numbering I. A. 1. a. (1) (a) i) a), the frames of document.xml and
// footnotes.xml, and the core properties around the title.
#pragma once

#include "events/outline_numbers.h"
#include "textutil/counted_string.h"
#include "zipout/zip_package.h"

namespace talvo::docx {

extern const char kContentTypes[];
extern const char kPackageRelationships[];
extern const char kDocumentRelationships[];
extern const char kSettings[];
extern const char kStyles[];
extern const char kDocumentStart[];
extern const char kDocumentEnd[];  // the section: US Letter, 1-inch margins
extern const char kFootnotesStart[];
extern const char kFootnotesEnd[];

// Where a heading of each level stands, in half-inch stops: the number at
// FirstLine, the text at TextStart, further lines at Left.
struct HeadingPlace {
  int FirstLine = 0;
  int TextStart = 1;
  int Left = 1;
};

// Each of these gives false when the XML writer failed.
bool WriteNumbering(zip::ZipPackage& package, const HeadingPlace (&places)[events::kOutlineLevels]);
// docProps/core.xml; an empty title is left out.
bool WriteCoreProperties(zip::ZipPackage& package, Bytes titleUtf8);

// The style of headings at a 0-based outline level: "Heading1" to "Heading8".
const char* HeadingStyle(int level);

// A length of half-inch stops in twentieths of a point: "720".
CountedString<16> TwipsText(int stops);

}  // namespace talvo::docx

// The fixed parts of an OpenDocument text package, and those made from a few
// values at the end: the manifest, the frame of content.xml with its text
// styles, styles.xml (US Letter with 1-inch margins, 12-point Times New
// Roman, tab stops every half inch, the heading styles and the outline style
// I. A. 1. a. (1) (a) i) a) that numbers them), and meta.xml around the title.
#pragma once

#include "events/listener.h"
#include "events/outline_numbers.h"
#include "xmlout/xml_writer.h"
#include "zipout/zip_package.h"

namespace talvo::odt {

inline constexpr char kMimeType[] = "application/vnd.oasis.opendocument.text";
extern const char kManifest[];

// content.xml up to the paragraph styles; between them and the body; after it.
extern const char kContentStart[];
extern const char kContentBody[];
extern const char kContentEnd[];

// The text style of a set of attributes (bits: 1 << Attribute), "T1" to
// "T11", or "" for none; one name for each look.
const char* TextStyleName(unsigned attributes);

// Where a heading of each level stands, in half-inch stops: the number at
// FirstLine, the text at TextStart, further lines at Left.
struct HeadingPlace {
  int FirstLine = 0;
  int TextStart = 1;
  int Left = 1;
};

// styles.xml, with the outline style's levels placed as given. Each of these
// gives false when the XML writer failed.
bool WriteStyles(zip::ZipPackage& package, const HeadingPlace (&places)[events::kOutlineLevels]);
// meta.xml; an empty title is left out.
bool WriteMeta(zip::ZipPackage& package, Bytes titleUtf8);

// A length of half-inch stops, as ODF writes it: "1.5in", "-0.5in".
CountedString<16> StopsText(int stops);

}  // namespace talvo::odt

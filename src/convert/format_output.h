// The formats made from the document events: for each, its listener, which
// hears the 5.0 code stream that the conversion writes through the one event
// source, in place of the WordPerfect document.
#pragma once

#include <string>

#include "settings/conversion_settings.h"
#include "settings/output_format.h"
#include "wpout/document.h"

namespace talvo {

// Whether the format is made by a listener (else it is a WordPerfect one).
bool MadeByListener(OutputFormat format);

// Loads the library that the format is written with where the program does
// not carry it (libxml2, for the XML formats), so that a run that cannot
// write the format stops before it writes anything. False when it cannot be
// loaded, with its file name and the host's reason.
bool LoadFormatLibrary(OutputFormat format, const char*& library, std::string& reason);

// Starts the listener of the settings' format on the output document and routes the code
// stream to it; called once, in place of the 5.0 prefix, while nothing has
// been written.
void StartListenerOutput(Document& doc, const ConversionSettings& s);

}  // namespace talvo

// The formats made from the document events: for each, its listener, which
// hears the 5.0 code stream that the conversion writes through the one event
// source, in place of the WordPerfect document.
#pragma once

#include "settings/conversion_settings.h"
#include "settings/output_format.h"
#include "wpout/document.h"

namespace talvo {

// Whether the format is made by a listener (else it is a WordPerfect one).
bool MadeByListener(OutputFormat format);

// Starts the listener of the settings' format on the output document and routes the code
// stream to it; called once, in place of the 5.0 prefix, while nothing has
// been written.
void StartListenerOutput(Document& doc, const ConversionSettings& s);

}  // namespace talvo

// The HTML page as the form of the document: the 5.0 code stream that the
// conversion writes goes through the page renderer into the output document.
#pragma once

#include "wpout/document.h"

namespace talvo {

// Starts the page on the output document and routes the code stream to it;
// called once, in place of the 5.0 prefix, while nothing has been written.
void StartHtmlPage(Document& doc);

}  // namespace talvo

// Run mode 2: copies a .PCO file, turning its underline codes 0F and 10 into
// the markers ~ and ^ where they stand before text, inside the text area
// that the file's header names.
#pragma once

#include <cstddef>
#include <span>

#include "textutil/stop.h"

namespace talvo {

inline constexpr std::size_t kFileImageSize = 65536;

// The whole run; a refusal hands back a fatal stop with its message.
Stop ChangeUnderlineCodes();
// Marks the codes at offsets start to start + count - 1 of data; bytes
// looked at past the data count as 00.
void MarkUnderlineCodes(std::span<unsigned char> data, std::size_t start, std::size_t count);

}  // namespace talvo

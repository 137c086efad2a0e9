// The line being converted. It holds a line of the structured file (255
// characters at most), its end code, and whatever codes the translation
// inserts on top: replacements stop at LineLimit, but the underline and
// script scanners insert in full, so the storage has room to spare.
#pragma once

#include "textutil/counted_string.h"

namespace talvo {

inline constexpr std::size_t kLineStorage = 1024;
using LineText = CountedString<kLineStorage>;

}  // namespace talvo

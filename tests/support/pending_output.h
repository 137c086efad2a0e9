// The bytes waiting in an output buffer, as text, for a test to compare.
#pragma once

#include <string>

#include "wpout/output_buffer.h"

namespace talvo::testing {

inline std::string PendingOutput(const OutputBuffer& buffer) {
  std::string out;
  for (std::int32_t p = 1; p < buffer.FillPosition(); ++p) {
    out += static_cast<char>(buffer.PendingByte(p));
  }
  return out;
}

}  // namespace talvo::testing

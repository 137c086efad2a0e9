// The bytes waiting in an output buffer, as text, for a test to compare.
#pragma once

#include <string>

#include "wpout/output_buffer.h"

namespace talvo::testing {

inline std::string PendingOutput(const OutputBuffer& buffer) {
  const Bytes pending = buffer.PendingBytes();
  return std::string(pending.begin(), pending.end());
}

}  // namespace talvo::testing

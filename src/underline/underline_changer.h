// Run mode 2: copies a .PCO file, turning its underline codes 0F and 10 into
// the markers ~ and ^ where they stand before text, inside the text area
// that the file's header names.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/platform.h"
#include "settings/run_state.h"
#include "textutil/stop.h"

namespace talvo {

inline constexpr std::size_t kFileImageSize = 65536;

class UnderlineChanger {
 public:
  // The whole run on the run's two files; a refusal hands back a fatal stop
  // with its message.
  Stop Run(const RunState& run);

 private:
  // Reads the input into the image and sets size; false, with the image
  // not used, when the input holds more than the image.
  bool ReadFile(platform::FileHandle input, std::size_t& size);
  bool ReadStandardInput(platform::FileHandle input, std::size_t& size);

  // The whole file in memory: two halves of 32768 bytes, one directly after
  // the other, so that an offset in the area is the same offset in the file.
  std::array<unsigned char, kFileImageSize> image_;
};
// Marks the codes at offsets start to start + count - 1 of data; bytes
// looked at past the data count as 00.
void MarkUnderlineCodes(std::span<unsigned char> data, std::size_t start, std::size_t count);

}  // namespace talvo

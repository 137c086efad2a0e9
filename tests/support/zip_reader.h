// Reads a zip package held in memory with minizip, for the tests and fuzz
// targets that look inside the packages the program writes.
#pragma once

#include <string>
#include <vector>

namespace talvo::testing {

struct ZipEntry {
  std::string name;
  int method = 0;              // 0 stored, 8 deflated
  std::size_t extraBytes = 0;  // the central directory's extra field for it
  std::string data;
};

// Every entry in the package's order; false (with entries so far) when the
// bytes are not a whole, readable package.
bool ReadZip(const std::string& bytes, std::vector<ZipEntry>& entries);

// The data of the named entry; empty when there is none.
std::string EntryData(const std::vector<ZipEntry>& entries, const std::string& name);

}  // namespace talvo::testing

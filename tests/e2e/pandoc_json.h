// pandoc's JSON form of a document, read just far enough for the tests of
// the readers: values, and the text that inlines hold.
#pragma once

#include <string>
#include <vector>

namespace talvo::e2e {

struct Json {
  enum Kind { kNull, kNumber, kString, kArray, kObject } kind = kNull;
  double number = 0;
  std::string text;
  std::vector<Json> items;        // an array's items, or an object's values
  std::vector<std::string> keys;  // an object's keys, one for each value
  const Json* Field(const std::string& name) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == name) return &items[i];
    }
    return nullptr;
  }
};

// Reads one JSON value; false when the text is not one.
bool ReadJson(const std::string& text, Json& out);

// The text of pandoc inlines: strings, spaces, and what spans, links and
// emphasis hold.
void Stringify(const Json& inlines, std::string& out);

}  // namespace talvo::e2e

// Escaping for the page: the form of each ASCII character that could be
// read as markup, in text and in attribute values alike.
#pragma once

#include <string_view>

#include "textutil/byte_scan.h"

namespace talvo::html {

// The escaped form of c, or empty when c stands for itself.
constexpr std::string_view Escape(unsigned char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

// The bytes that Escape changes, to find them in runs of text.
inline constexpr unsigned char kEscapedBytes[] = {'&', '<', '>', '"', '\''};

}  // namespace talvo::html

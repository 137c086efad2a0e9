// Blocks of the document events as tests and fuzz targets write them: a
// paragraph by its first line and left edge, a heading by its level and
// where its number and its text stand (in half-inch stops).
#pragma once

#include <string_view>

#include "events/listener.h"

namespace talvo::testing {

inline events::Block ParagraphBlock(int firstLine = 0, int left = 0) {
  events::Block b;
  b.FirstLine = firstLine;
  b.TextStart = firstLine;
  b.Left = left;
  return b;
}

inline events::Block HeadingBlock(int level, int firstLine, int textStart) {
  events::Block b;
  b.Kind = events::BlockKind::Heading;
  b.Level = level;
  b.FirstLine = firstLine;
  b.TextStart = textStart;
  b.Left = textStart;
  return b;
}

inline void Say(events::Listener& l, std::string_view text) {
  l.Text(AsBytes(text));
}

}  // namespace talvo::testing

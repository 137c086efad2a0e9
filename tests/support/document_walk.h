// Walks a document the program wrote as the stream of codes the program
// writes, in either version: every byte from 80h up must belong to a
// complete code (for 5.0 a fixed- or variable-length code, or one of the
// single-byte codes; for 4.2 a code, an IBM character E1 xx E1 or one of the
// single-byte codes), and every footnote must be well formed. Returns "" when
// the document walks, or what is wrong and at which offset.
#pragma once

#include <cstddef>
#include <string>

namespace talvo::testing {

// doc is the whole 5.0 file, prefix included. complete: the run ended
// normally, so no footnote may be left open.
std::string WalkWp50Document(const std::string& doc, bool complete);
std::string WalkWp42Document(const std::string& doc, bool complete);

// The 16-bit little-endian word at offset at. (The size of a fixed-length
// 5.0 code is wp::Wp50FixedCodeSize, the writer's own table.)
unsigned Wp50Word(const std::string& doc, std::size_t at);

}  // namespace talvo::testing

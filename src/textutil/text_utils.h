// The small routines on counted strings that every subsystem uses:
// searching, trimming, replacing, upper-casing, comparing, filling.
// None keeps state, writes to the console or touches a file. Positions count
// from 1; 0 means "not found". The in/out strings are passed as TextRef, so
// any CountedString<N> may be given.
#pragma once

#include <cstdint>

#include "textutil/counted_string.h"

namespace talvo {

// Position of the first ch in s; 0 when absent.
int CharPos(unsigned char ch, Bytes s);
// Looks for ch only at positions skip+1 onwards; the position is counted
// from the start of s. 0 when none, when s is empty or skip >= its length.
int CharPosAfter(unsigned char ch, Bytes s, int skip);
// Removes the run of ch at the start of s.
void StripLeadingChar(TextRef s, unsigned char ch);
// As StripLeadingChar; returns how many characters it removed.
int StripLeadingCharCount(TextRef s, unsigned char ch);
// Removes the run of ch at the end of s.
void StripTrailingChar(TextRef s, unsigned char ch);
// Deletes from the first character through the first ch, if ch occurs.
void DeleteThroughChar(TextRef s, unsigned char ch);
// Replaces the occurrences of find (non-empty) by repl, left to right,
// resuming behind each inserted text. A replacement that would make s longer
// than maxLen (or than its capacity) sets ok to false and stops: that
// occurrence and the later ones stay as they are.
void ReplaceAll(TextRef s, Bytes find, Bytes repl, bool& ok, std::size_t maxLen);
// 'a'..'z' become 'A'..'Z'; every other byte stays.
void UpperCaseAscii(TextRef s);
// Every from becomes to.
void ReplaceChar(TextRef s, unsigned char from, unsigned char to);
// True when the first count bytes of a and b are equal.
bool BytesEqual(const unsigned char* a, const unsigned char* b, int count);
// count copies of ch; count is clamped to 0..255.
Str255 RepeatChar(int count, unsigned char ch);
// Empties s when it is not empty and holds only blanks (20h).
void ClearIfBlank(TextRef s);
// Smallest position in s of any character of chars; 0 when none.
int FirstPosOfAny(Bytes chars, Bytes s);

}  // namespace talvo

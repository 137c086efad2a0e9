#!/usr/bin/env python3
"""Derives the character tables of src/wpout/wp_characters.h and
src/wpout/cp437_characters.h.

What each WordPerfect 5.0 character (set, character) means is asked of a
real reader: a 5.0 document holding
every (set, character) of sets 0-12 on a line of its own goes through
wpd2text (libwpd-tools), and each line shows the character it became. A
character's entry names the first (lowest set, then lowest character)
WordPerfect character that the reader shows as it.

A 4.2 document writes a character as an IBM character, E1 xx E1, xx being
its byte in code page 437, the IBM PC's own character set: Python's cp437
codec for the bytes 80h-FFh and the glyphs that the IBM PC shows for the
bytes 01h-1Fh and 7Fh.

The no-break space and the soft hyphen are no WordPerfect 5.0 characters:
they are the codes A0h and ACh of both versions (set 0 and character A0h or
ADh in their entries, which set 0 does not have).

Code page 850's bytes 80h-FFh mean what Python's cp850 codec says.

Code page 437's table names, for each byte 80h-FFh, the character it means
(Python's cp437 codec) and its WordPerfect 5.0 character; FFh, the no-break
space, is the hard-space code.

Usage: scripts/derive-character-tables.py [output folder]
(default src/wpout; needs wpd2text, runs clang-format on the results when it
is there).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata

SETS = range(13)
HARD_SPACE = 0xA0
SOFT_HYPHEN = 0xAD
NO_SET = 0xFF

# The IBM PC's glyphs for 01h-1Fh, and for 7Fh.
IBM_CONTROL_GLYPHS = "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640" \
                     "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191" \
                     "\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
IBM_DEL_GLYPH = "\u2302"


def wp50_prefix():
    """The 66-byte prefix of a 5.0 document with an empty index block."""
    p = bytearray(66)
    p[0:4] = b"\xffWPC"
    p[4] = 0x42  # the document area starts at 66
    p[8] = 0x01  # product type: WordPerfect
    p[9] = 0x0A  # file type: document
    p[16:18] = b"\xfb\xff"  # index block header
    p[18] = 0x05  # five index entries
    p[20] = 0x32  # index block size: 50 bytes
    return bytes(p)


def wp50_shown():
    """Each (set, character) of sets 0-12 that wpd2text shows as one
    character, and that character, in set-then-character order."""
    body = bytearray()
    for s in SETS:
        for c in range(256):
            body += b"%d:%d=" % (s, c)
            body += bytes([0xC0, c, s, 0xC0])
            body += b"\n"
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "every-character.wp")
        with open(path, "wb") as f:
            f.write(wp50_prefix() + bytes(body))
        shown = subprocess.run(["wpd2text", path], check=True, capture_output=True).stdout
    found = []
    for line in shown.decode("utf-8").split("\n"):
        key, sep, text = line.partition("=")
        if not sep or len(text) != 1 or text == " " or text == "\ufffd":
            continue
        # A private-use character means nothing to another program.
        if 0xE000 <= ord(text) <= 0xF8FF:
            continue
        s, c = (int(x) for x in key.split(":"))
        found.append(((s, c), text))
    return found


def wp50_characters(shown):
    """Maps each character to the first (set, character) that shows as it."""
    found = {}
    for code, text in shown:
        found.setdefault(text, code)
    return found


def ibm_characters():
    """Maps each character of code page 437 to its byte."""
    found = {}
    for byte in range(1, 256):
        if byte < 0x20:
            char = IBM_CONTROL_GLYPHS[byte - 1]
        elif byte == 0x7F:
            char = IBM_DEL_GLYPH
        elif byte < 0x80:
            continue
        else:
            char = bytes([byte]).decode("cp437")
        found.setdefault(char, byte)
    return found


def derive():
    shown = wp50_shown()
    wp50 = wp50_characters(shown)
    ibm = ibm_characters()
    wp50["\u00a0"] = (0, HARD_SPACE)
    wp50["\u00ad"] = (0, SOFT_HYPHEN)
    cp850 = [bytes([b]).decode("cp850") for b in range(0x80, 0x100)]
    chars = sorted(set(wp50) | set(ibm) | set(cp850), key=ord)
    table = []
    for char in chars:
        s, c = wp50.get(char, (NO_SET, 0))
        table.append((char, s, c, ibm.get(char, 0)))
    return table, cp850, shown


def name(char):
    return unicodedata.name(char, "U+%04X" % ord(char)).lower()


HEADER = """\
// The characters that the documents can hold, and the characters of code
// page 850: for every character that a WordPerfect 5.0 character, a 4.2 IBM
// character or a byte of code page 850 stands for, in Unicode order, the
// first WordPerfect 5.0 character (set and character within it) that is the
// same character, as libwpd shows it, and the IBM character (its byte in
// code page 437) that 4.2 writes it as; and what the bytes 80h-FFh of code
// page 850 mean; and what each 5.0 character means.
//
// The no-break space and the soft hyphen have no 5.0 character: they are
// the codes A0h (hard space) and ACh (soft hyphen) of both versions, which
// their entries mark with set 0 and character A0h or ADh (set 0 has
// neither).
//
// Generated by scripts/derive-character-tables.py (wpd2text for what each
// WordPerfect 5.0 character means, Python's cp437 and cp850 codecs); do not
// edit by hand.
#pragma once

#include <array>

namespace talvo::wp {

struct WpCharacter {
  char32_t Unicode;
  unsigned char Wp50Set;        // kNoWp50Set: 5.0 has no such character
  unsigned char Wp50Character;
  unsigned char Ibm;            // 0: 4.2 has no such character
};

inline constexpr unsigned char kNoWp50Set = 0xFF;
inline constexpr unsigned char kSoftHyphenCharacter = 0xAD;

"""

FOOTER = """\
}  // namespace talvo::wp
"""


CP437_HEADER = """\
// The characters of the 8-bit bytes of code page 437, the DOS character set
// of the structured file: for each byte 80h-FFh, the character it means and
// the WordPerfect 5.0 character (set and character within it) that is the
// same character. 4.2 needs no table: it writes the byte itself as the IBM
// character, E1 xx E1.
//
// FFh, the no-break space, has no WordPerfect character: it is the hard-space
// code A0h. Its entry has set 0 and character A0h (set 0 has no character
// A0h), which means "write the single byte A0h".
//
// Generated by scripts/derive-character-tables.py (Python's cp437 codec, and
// wpd2text for what each WordPerfect character means); do not edit by hand.
#pragma once

#include <array>

namespace talvo::wp {

struct Cp437Character {
  char32_t Unicode;              // what the byte means in code page 437
  unsigned char Wp50Set;         // WordPerfect 5.0 character set ...
  unsigned char Wp50Character;   // ... and character within it
};

// Set 0 with this character marks the entry written as the hard-space code.
inline constexpr unsigned char kHardSpaceCharacter = 0xA0;

inline constexpr bool IsHardSpaceEntry(const Cp437Character& c) {
  return c.Wp50Set == 0 && c.Wp50Character == kHardSpaceCharacter;
}

// Entry i describes byte 80h + i.
inline constexpr std::array<Cp437Character, 128> kCp437Characters = {{
"""


def write_header(path, text):
    with open(path, "w", encoding="ascii") as f:
        f.write(text)
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", path], check=True)


def cp437_lines(wp50):
    lines = []
    for byte in range(0x80, 0x100):
        char = bytes([byte]).decode("cp437")
        if char not in wp50:
            sys.exit("no WordPerfect 5.0 character shows as U+%04X (byte %02Xh)" % (ord(char), byte))
        s, c = wp50[char]
        lines.append("    {0x%04X, %d, 0x%02X},  // %02Xh %s\n" % (ord(char), s, c, byte, name(char)))
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "wpout")
    table, cp850, shown = derive()
    wp50 = {char: (s, c) for char, s, c, _ in table if s != NO_SET}
    write_header(os.path.join(folder, "cp437_characters.h"),
                 CP437_HEADER + "".join(cp437_lines(wp50)) + "}};\n\n" + FOOTER)
    lines = ["inline constexpr std::array<WpCharacter, %d> kWpCharacters = {{\n" % len(table)]
    for char, s, c, ibm in table:
        lines.append("    {0x%04X, 0x%02X, 0x%02X, 0x%02X},  // %s\n" % (ord(char), s, c, ibm, name(char)))
    lines.append("}};\n\n")
    lines.append("// Entry i is what byte 80h + i means in code page 850.\n")
    lines.append("inline constexpr std::array<char32_t, 128> kCp850Unicode = {{\n")
    for i, char in enumerate(cp850):
        lines.append("    0x%04X,  // %02Xh %s\n" % (ord(char), 0x80 + i, name(char)))
    lines.append("}};\n\n")
    lines.append("// What each 5.0 character that libwpd shows means, in set-then-character\n")
    lines.append("// order.\n")
    lines.append("struct Wp50Meaning {\n  unsigned char Set;\n  unsigned char Character;\n"
                 "  char32_t Unicode;\n};\n\n")
    lines.append("inline constexpr std::array<Wp50Meaning, %d> kWp50Meanings = {{\n" % len(shown))
    for (s, c), char in shown:
        lines.append("    {0x%02X, 0x%02X, 0x%04X},  // %s\n" % (s, c, ord(char), name(char)))
    lines.append("}};\n\n")
    write_header(os.path.join(folder, "wp_characters.h"), HEADER + "".join(lines) + FOOTER)


if __name__ == "__main__":
    main()

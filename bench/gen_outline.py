#!/usr/bin/env python3
"""Writes a structured outline file of about the given size.

Shape "plain" (the default): headings at levels 1 to 4, body paragraphs of
several lines (first line indented by five blanks), hyphenated words, dashes
and underline markers (F4 ... F5).

Shape "markers": the same frame with long lines (up to about 250
characters) full of markers: bold, underline, super- and subscripts, the
signs, tabs, hard spaces, soft and plain hyphens, "@-", footnotes between
"@**" and a backslash, and @ commands between paragraphs."""
import random
import sys


WORDS = ("outline heading paragraph structure converter document level text "
         "section number indent spacing footnote title margin line page word "
         "report club annual review plan budget member meeting notes").split()
HYPHENATED = ["well-known", "up-to-date", "long-term", "self-made", "so-called"]


def plain_word(rng):
    r = rng.random()
    if r < 0.05:
        return rng.choice(HYPHENATED)
    if r < 0.08:
        return "\xf4" + rng.choice(WORDS) + "\xf5"
    if r < 0.10:
        return "--"
    return rng.choice(WORDS)


def marker_word(rng):
    w = rng.choice(WORDS)
    r = rng.random()
    if r < 0.06:
        return "\x9d" + w + "\x9c"                   # bold
    if r < 0.12:
        return "\xf4" + w + "\xf5"                   # underline
    if r < 0.15:
        return w + "\xbe" + "2" + "\xbf"             # superscript
    if r < 0.18:
        return w + "\xbf" + "i" + "\xbe"             # subscript
    if r < 0.22:
        return rng.choice(["\x15", "\x14", "\xe8", "\xe3"]) + " " + str(rng.randrange(99))
    if r < 0.25:
        return w + "\t" + rng.choice(WORDS)          # tab inside the text
    if r < 0.28:
        return "Mr.\xfa" + w                         # hard space
    if r < 0.31:
        return w[:3] + rng.choice(["\xf7", "@-", "\xf6"]) + w[3:]
    if r < 0.37:
        return rng.choice(HYPHENATED)
    if r < 0.40:
        return "--"
    return w


def text(rng, word, width):
    parts, n = [], 0
    while n < width:
        w = word(rng)
        parts.append(w)
        n += len(w) + 1
    return " ".join(parts)


def write_outline(path, target, shape="plain", seed=1988):
    """Writes an outline of about target bytes in the shape to path."""
    rng = random.Random(seed)
    size = 0
    with open(path, "wb") as f:
        def put(line):
            nonlocal size
            data = (line + "\r\n").encode("latin-1")
            f.write(data)
            size += len(data)

        put(".HEAD 1  Benchmark outline")
        section = 0
        while size < target:
            section += 1
            if shape == "plain":
                put(".HEAD %d  %s %d" % (1 + rng.randrange(4), text(rng, plain_word, 30), section))
                for _ in range(1 + rng.randrange(4)):
                    put("     " + text(rng, plain_word, 60))
                    for _ in range(1 + rng.randrange(5)):
                        put(text(rng, plain_word, 65))
                    put(text(rng, plain_word, 40) + ".")
                continue
            put(".HEAD %d  %s %d" % (1 + rng.randrange(4), text(rng, marker_word, 60), section))
            for _ in range(1 + rng.randrange(4)):
                if rng.random() < 0.3:
                    put(rng.choice(["@L2", "@R1", "@E", "@S2", "@S1"]))
                put("     " + text(rng, marker_word, 200))
                for _ in range(1 + rng.randrange(5)):
                    if rng.random() < 0.3:
                        # A footnote that opens and closes on the line, which
                        # stays under 255 characters.
                        put(text(rng, marker_word, 140) + "@** " + text(rng, marker_word, 40) +
                            "\\ and more")
                    else:
                        put(text(rng, marker_word, 180))
                put(text(rng, marker_word, 120) + ".")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: gen_outline.py OUTPUT MEGABYTES [plain|markers]")
    path, megabytes = sys.argv[1], float(sys.argv[2])
    shape = sys.argv[3] if len(sys.argv) == 4 else "plain"
    if shape not in ("plain", "markers"):
        sys.exit("shape is plain or markers")
    write_outline(path, int(megabytes * 1024 * 1024), shape)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes a structured outline file of about the given size: headings at
levels 1 to 4, body paragraphs of several lines (first line indented by
five blanks), hyphenated words, dashes and underline markers (F4 ... F5)."""
import random
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gen_outline.py OUTPUT MEGABYTES")
    path, megabytes = sys.argv[1], float(sys.argv[2])
    target = int(megabytes * 1024 * 1024)
    rng = random.Random(1988)
    words = ("outline heading paragraph structure converter document level text "
             "section number indent spacing footnote title margin line page word "
             "report club annual review plan budget member meeting notes").split()
    hyphenated = ["well-known", "up-to-date", "long-term", "self-made", "so-called"]

    def word():
        r = rng.random()
        if r < 0.05:
            return rng.choice(hyphenated)
        if r < 0.08:
            return "\xf4" + rng.choice(words) + "\xf5"
        if r < 0.10:
            return "--"
        return rng.choice(words)

    def text(width):
        parts, n = [], 0
        while n < width:
            w = word()
            parts.append(w)
            n += len(w) + 1
        return " ".join(parts)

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
            put(".HEAD %d  %s %d" % (1 + rng.randrange(4), text(30), section))
            for _ in range(1 + rng.randrange(4)):
                put("     " + text(60))
                for _ in range(1 + rng.randrange(5)):
                    put(text(65))
                put(text(40) + ".")


if __name__ == "__main__":
    main()

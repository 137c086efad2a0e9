#!/usr/bin/env python3
"""Times a shelf of small outlines converted in one run of talvo against the
same outlines converted by one run each in a shell loop, and the start of a
single small conversion against cat of the same file.

The outlines are the generator's two shapes, taken in turn, of 2 to 50 KB.
The one run names the folder of outlines and an output folder; the loop
runs talvo once a file, as a script without the many-file form would. Both
write WordPerfect 5.0 with every setting given, and their documents are
compared byte for byte. Each command runs several times, interleaved; the
table shows medians. The work folder decides what is measured: tmpfs shows
the cost of the runs alone, a disk adds what each file's flushes cost."""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_outline  # noqa: E402

SETTINGS = ["/XR=50", "/XI=N", "/IH=N", "/ST=1"]


def make_shelf(folder, count):
    os.makedirs(folder)
    rng = random.Random(1988)
    total = 0
    for i in range(count):
        shape = "plain" if i % 2 == 0 else "markers"
        path = os.path.join(folder, "n%04d.pco" % i)
        gen_outline.write_outline(path, rng.randrange(2 * 1024, 50 * 1024), shape, seed=i)
        total += os.path.getsize(path)
    return total


def timed(argv, cwd, env):
    with open(os.devnull, "rb") as stdin, open(os.devnull, "wb") as out:
        start = time.perf_counter()
        code = subprocess.call(argv, cwd=cwd, stdin=stdin, stdout=out, stderr=out, env=env)
        return time.perf_counter() - start, code


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--talvo", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()

    env = dict(os.environ, TALVO_PAUSE_MS="0", LC_ALL="C")
    work = args.work
    shelf = os.path.join(work, "shelf")
    shutil.rmtree(shelf, ignore_errors=True)
    total = make_shelf(shelf, args.count)
    one = [args.talvo, "1", "shelf", "one/"] + SETTINGS
    loop = ["/bin/sh", "-c",
            'for f in shelf/*.pco; do n=${f#shelf/}; "$0" 1 "$f" "loop/${n%.pco}.wp5" ' +
            " ".join(SETTINGS) + ' || exit 1; done', args.talvo]

    times = {"one run": [], "shell loop": []}
    for _ in range(args.runs):
        for name, argv, out in (("one run", one, "one"), ("shell loop", loop, "loop")):
            fresh(os.path.join(work, out))
            secs, code = timed(argv, work, env)
            if code != 0:
                sys.exit("%s ended with %d" % (name, code))
            times[name].append(secs)
    for name in sorted(os.listdir(shelf)):
        doc = name[:-4] + ".wp5"
        with open(os.path.join(work, "one", doc), "rb") as a, \
                open(os.path.join(work, "loop", doc), "rb") as b:
            if a.read() != b.read():
                sys.exit("the documents of %s differ" % doc)

    print("%d outlines of 2 to 50 KB, %.1f MB in all, into WordPerfect 5.0; %d runs, medians" %
          (args.count, total / 1e6, args.runs))
    med = {n: statistics.median(t) for n, t in times.items()}
    for name in ("one run", "shell loop"):
        print("  %-11s %8.3f s  %6.3f ms a file" % (name, med[name], med[name] * 1000 / args.count))
    print("  the one run is %.1f times as fast as the loop" % (med["shell loop"] / med["one run"]))

    # One small conversion from start to end, beside cat of the same file.
    small = min((os.path.join(shelf, n) for n in os.listdir(shelf)), key=os.path.getsize)
    shutil.copy(small, os.path.join(work, "small.pco"))
    single = [args.talvo, "1", "small.pco", "small.wp5"] + SETTINGS
    cat = ["cat", "small.pco"]
    starts = {"talvo": [], "cat": []}
    for _ in range(max(20, args.runs * 10)):
        for name, argv in (("talvo", single), ("cat", cat)):
            secs, code = timed(argv, work, env)
            if code != 0:
                sys.exit("%s ended with %d" % (name, code))
            starts[name].append(secs)
    t, c = statistics.median(starts["talvo"]), statistics.median(starts["cat"])
    print("one small outline (%d bytes): talvo %.2f ms, cat %.2f ms: %.2f times cat's" %
          (os.path.getsize(small), t * 1000, c * 1000, t / c))


if __name__ == "__main__":
    main()

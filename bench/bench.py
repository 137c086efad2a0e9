#!/usr/bin/env python3
"""Times talvo side by side with sed applying the equivalent substitutions
and with cat, on generated outlines of both shapes, both versions.

cat copies the file inside the kernel where it can; dd with 64 KiB blocks
reads and writes it as any filter must, so its row shows what the input and
output alone cost a filter.

Every command runs several times, interleaved, with its input and output in
the work folder (tmpfs by default); the table shows the median wall time,
the throughput in MB/s (10^6 bytes of input per second), the ratios to cat
and to sed of the same version, and the peak resident set (the largest of
one more run under /usr/bin/time, so that the figure is the command's own and
not that of the Python process that starts it). With --callgrind, talvo also runs once per shape and
version under callgrind on the smallest size: instructions per input byte,
a figure that a loaded machine does not change."""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# The in-line rules as sed sees them: a hyphen between two non-blank,
# non-hyphen characters becomes A9; the markers become their codes. (sed
# neither balances underlines nor keeps a script state.)
SED_COMMON = r"""
:h
s/\([^ -]\)-\([^ -]\)/\1\xA9\2/
th
s/@-/\xAC/g
s/\xF7/\xAC/g
s/\xF6/-/g
s/\xFA/\xA0/g
"""
SED_42 = SED_COMMON + r"""
s/\x15/\xE1\x15\xE1/g
s/\x14/\xE1\x14\xE1/g
s/\xE8/\xE1\x15\xE1/g
s/\xE3/\xE1\x14\xE1/g
s/\xF4/\x94/g
s/\xF5/\x95/g
"""
SED_50 = SED_COMMON + r"""
s/\x15/\xC0\x06\x04\xC0/g
s/\x14/\xC0\x05\x04\xC0/g
s/\xE8/\xC0\x06\x04\xC0/g
s/\xE3/\xC0\x05\x04\xC0/g
s/\x9D/\xC3\x0C\xC3/g
s/\x9C/\xC4\x0C\xC4/g
s/\xBE/\xC3\x05\xC3/g
s/\xBF/\xC4\x05\xC4/g
s/\t/\xC1\x00\x00\x00\x00\x00\x00\x00\xC1/g
s/\xF4/\xC3\x0E\xC3/g
s/\xF5/\xC4\x0E\xC4/g
"""


def run(argv, cwd, stdout_path, env=None):
    """Runs argv; returns (seconds, exit status)."""
    with open(os.devnull, "rb") as stdin, open(stdout_path, "wb") as stdout:
        start = time.perf_counter()
        code = subprocess.call(argv, cwd=cwd, stdin=stdin, stdout=stdout, env=env)
        seconds = time.perf_counter() - start
    return seconds, code


def peak_rss(argv, cwd, stdout_path, env):
    """The peak resident set of argv in KiB, as /usr/bin/time reports it."""
    report = os.path.join(cwd, "rss.txt")
    with open(os.devnull, "rb") as stdin, open(stdout_path, "wb") as stdout:
        subprocess.call(["/usr/bin/time", "-f", "%M", "-o", report] + argv, cwd=cwd,
                        stdin=stdin, stdout=stdout, env=env)
    with open(report) as f:
        return int(f.read().split()[-1])


# Every format the program writes: its name here, its /XR= value, the output
# file's name, and for a format made from the document events the share of
# the 5.0 conversion's throughput it must reach.
FORMATS = [
    ("4.2", "42", "OUT42.WP", None),
    ("5.0", "50", "OUT50.WP", None),
    ("page", "HT", "OUT.HTM", 1 / 2),
    ("odt", "OD", "OUT.ODT", 1 / 8),
    ("docx", "DX", "OUT.DOCX", 1 / 8),
    ("opml", "OP", "OUT.OPM", 1 / 2),
    ("markdown", "MD", "OUT.MKD", 1 / 2),
    ("text", "TX", "OUT.TX", 1 / 2),
]


def talvo_argv(binary, version, output):
    return [binary, "1", "in.pco", output, "/XR=" + version, "/XI=N", "/IH=N", "/ST=1"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--talvo", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--callgrind", action="store_true")
    ap.add_argument("sizes", nargs="*", type=float, default=[5, 50])
    args = ap.parse_args()

    env = dict(os.environ, TALVO_PAUSE_MS="0", LC_ALL="C")
    for name, script in (("t42.sed", SED_42), ("t50.sed", SED_50)):
        with open(os.path.join(args.work, name), "w") as f:
            f.write(script)

    print("work folder %s; %d runs of each command, interleaved; medians" %
          (args.work, args.runs))
    summary = []
    events = []
    for shape in ("plain", "markers"):
        for mb in args.sizes:
            folder = os.path.join(args.work, "%s-%g" % (shape, mb))
            os.makedirs(folder, exist_ok=True)
            pco = os.path.join(folder, "in.pco")
            subprocess.run([sys.executable, os.path.join(HERE, "gen_outline.py"), pco, str(mb),
                            shape], check=True)
            size = os.path.getsize(pco)
            commands = []
            for name, value, document, _ in FORMATS:
                commands.append(("talvo " + name, talvo_argv(args.talvo, value, document),
                                 "talvo%s.con" % value, document))
                if value in ("42", "50"):
                    commands.append(("sed " + name, ["sed", "-f", os.path.join(
                        args.work, "t%s.sed" % value), "in.pco"], "sed%s.out" % value, None))
            commands += [
                ("cat", ["cat", "in.pco"], "cat.out", None),
                ("dd 64k", ["dd", "if=in.pco", "bs=64k", "status=none"], "dd.out", None),
            ]
            times = {c[0]: [] for c in commands}
            rss = {c[0]: 0 for c in commands}
            for _ in range(args.runs):
                for name, argv, out, document in commands:
                    if document and os.path.exists(os.path.join(folder, document)):
                        os.remove(os.path.join(folder, document))
                    secs, code = run(argv, folder, os.path.join(folder, out), env)
                    if code != 0:
                        sys.exit("%s ended with %d in %s" % (name, code, folder))
                    times[name].append(secs)
            for name, argv, out, document in commands:
                if document and os.path.exists(os.path.join(folder, document)):
                    os.remove(os.path.join(folder, document))
                rss[name] = peak_rss(argv, folder, os.path.join(folder, out), env)
            med = {n: statistics.median(t) for n, t in times.items()}
            print()
            print("%s outline, %.1f MB (%d bytes)" % (shape, size / 1e6, size))
            print("  %-10s %9s %9s %7s %7s %10s" %
                  ("", "seconds", "MB/s", "x cat", "x sed", "peak RSS"))
            for name, *_ in commands:
                mbs = size / 1e6 / med[name]
                ratio_cat = med["cat"] / med[name]
                same_sed = "sed " + name.split()[-1] if name.startswith("talvo") else None
                if same_sed not in med:
                    same_sed = None
                ratio_sed = "%7.1f" % (med[same_sed] / med[name]) if same_sed else "%7s" % ""
                print("  %-10s %9.4f %9.1f %7.3f %s %6.2f MiB" %
                      (name, med[name], mbs, ratio_cat, ratio_sed, rss[name] / 1024))
                if same_sed:
                    summary.append((shape, mb, name, ratio_cat, med[same_sed] / med[name],
                                    rss[name] / 1024))
                share = [f[3] for f in FORMATS if "talvo " + f[0] == name and f[3]]
                if share:
                    events.append((shape, mb, name, med["talvo 5.0"] / med[name], share[0],
                                   rss[name] / 1024))
    print()
    print("targets: talvo >= 1/3 of cat's throughput, >= 10x sed's, peak RSS < 8 MiB")
    for shape, mb, name, ratio_cat, ratio_sed, peak in summary:
        ok = ratio_cat >= 1 / 3 and ratio_sed >= 10 and peak < 8
        print("  %-7s %6g MB %-9s  %.3f of cat, %.1fx sed, %.2f MiB  %s" %
              (shape, mb, name, ratio_cat, ratio_sed, peak, "met" if ok else "MISSED"))

    print()
    print("targets of the formats made from the document events: a share of the 5.0 "
          "conversion's throughput, peak RSS < 16 MiB")
    for shape, mb, name, ratio, share, peak in events:
        ok = ratio >= share and peak < 16
        print("  %-7s %6g MB %-11s %.3f of 5.0 (target %.3f), %.2f MiB  %s" %
              (shape, mb, name, ratio, share, peak, "met" if ok else "MISSED"))

    if args.callgrind:
        mb = min(args.sizes)
        print()
        print("callgrind, %g MB inputs: instructions per input byte" % mb)
        for shape in ("plain", "markers"):
            folder = os.path.join(args.work, "%s-%g" % (shape, mb))
            size = os.path.getsize(os.path.join(folder, "in.pco"))
            for version in [f[1] for f in FORMATS]:
                out = "CG%s.WP" % version
                argv = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
                argv += talvo_argv(args.talvo, version, out)
                with open(os.devnull, "rb") as stdin:
                    r = subprocess.run(argv, cwd=folder, stdin=stdin, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, env=env, text=True)
                m = re.search(r"Collected : (\d+)", r.stderr)
                count = int(m.group(1)) if m else 0
                print("  %-7s talvo %s.%s  %12d instructions  %6.2f per byte" %
                      (shape, version[0], version[1], count, count / size))


if __name__ == "__main__":
    main()

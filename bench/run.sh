#!/usr/bin/env bash
# Converts a generated 50 MB outline to WordPerfect 5.0 and reports the
# throughput and peak memory beside sed doing the same byte substitutions
# (hyphen rules and marker replacements) and beside cat.
# Usage: bench/run.sh [megabytes]   (TALVO=path/to/talvo to use a given binary)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
mb="${1:-50}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bin="${TALVO:-$root/build-bench/talvo}"
if [[ -z "${TALVO:-}" ]]; then
  cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVO_TESTS=OFF >/dev/null
  cmake --build "$root/build-bench" --target talvo >/dev/null
fi
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

python3 "$here/gen_outline.py" "$work/in.pco" "$mb"
bytes=$(stat -c %s "$work/in.pco")

# The 5.0 in-line rules as sed sees them: a hyphen between two non-blank,
# non-hyphen characters becomes A9; the markers become their codes.
cat >"$work/translate.sed" <<'SED'
:h
s/\([^ -]\)-\([^ -]\)/\1\xA9\2/
th
s/@-/\xAC/g
s/\xF7/\xAC/g
s/\xF6/-/g
s/\xFA/\xA0/g
s/\xF4/\xC3\x0E\xC3/g
s/\xF5/\xC4\x0E\xC4/g
s/\x9D/\xC3\x0C\xC3/g
s/\x9C/\xC4\x0C\xC4/g
s/\t/\xC1\x00\x00\x00\x00\x00\x00\x00\xC1/g
SED

# Runs a shell command under /usr/bin/time; prints name, MB/s and peak RSS.
measure() {
  local name="$1"
  /usr/bin/time -v -o "$work/time.txt" sh -c "$2"
  local secs rss
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,t,":"); s=0; for(i=1;i<=n;i++) s=s*60+t[i]; print s}' "$work/time.txt")
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  awk -v n="$name" -v b="$bytes" -v s="$secs" -v r="$rss" \
    'BEGIN { printf "%-8s %8.1f MB/s  %7.2f s  peak RSS %7.2f MiB\n", n, b/1048576/(s>0?s:0.001), s, r/1024 }'
  echo "$secs" >"$work/$name.secs"
}

printf 'input: %.1f MB structured file\n' "$(awk -v b="$bytes" 'BEGIN{print b/1048576}')"
cd "$work"
measure talvo "TALVO_PAUSE_MS=0 '$bin' 1 in.pco out.wp /XR=50 /XI=N /IH=N /ST=1 </dev/null >/dev/null"
measure sed "LC_ALL=C sed -f translate.sed in.pco >sed.out"
measure cat "cat in.pco >cat.out"
printf 'output: talvo %s bytes, sed %s bytes\n' "$(stat -c %s out.wp)" "$(stat -c %s sed.out)"
awk -v t="$(cat talvo.secs)" -v s="$(cat sed.secs)" \
  'BEGIN { printf "talvo is %.1fx the throughput of sed\n", (t>0 ? s/t : 0) }'

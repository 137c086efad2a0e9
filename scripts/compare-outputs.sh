#!/usr/bin/env bash
# Converts every example outline, a generated benchmark outline (MB
# megabytes, default 5), the conversion fuzz corpus and any further inputs
# given (files, or folders taken file by file) with two builds of talvo, in
# 4.2, 5.0, as a web page, OPML, Markdown and plain text (in UTF-8 and in
# code page 437) under several settings (the OPML's date fixed by
# SOURCE_DATE_EPOCH), and changes their underline codes (run mode 2);
# compares the output files, the console texts (on a pipe and on a terminal)
# and the exit codes byte for byte.
# Usage: scripts/compare-outputs.sh OLD_TALVO NEW_TALVO [INPUT_OR_FOLDER ...]
#   JOBS=n   inputs compared side by side (default: the number of cores)
set -uo pipefail

old="$(realpath "$1")" new="$(realpath "$2")" mb="${MB:-5}"
shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/talvo-compare-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1798761600

mkdir -p "$work/in"
cp "$root"/examples/*.pco "$work/in/"
for f in "$root"/fuzz/corpus/convert/*; do cp "$f" "$work/in/fuzz-$(basename "$f").pco"; done
python3 "$root/bench/gen_outline.py" "$work/in/bench.pco" "$mb"
# Further inputs keep their bytes; one that is not a structured file by its
# name (a grown fuzz input) is converted behind a header line.
n=0
for arg in "$@"; do
  while IFS= read -r -d '' f; do
    n=$((n + 1))
    case "$f" in
      *.pco | *.PCO) cp "$f" "$work/in/given-$n.pco" ;;
      *) { printf '.HEAD 1  Title\r\n'; cat "$f"; } >"$work/in/given-$n.pco" ;;
    esac
  done < <(find "$arg" -type f -print0 | sort -z)
done

# Runs one binary on one case in a fresh folder, its console on a pipe and
# then on a terminal (script(1), whose header and footer lines are dropped);
# leaves out.*, the two console texts and the two exit codes.
run() {
  local bin="$1" dir="$2" input="$3" answers="$4"
  shift 4
  rm -rf "$dir" && mkdir -p "$dir/tty" && cp "$input" "$dir/in.pco" && cp "$input" "$dir/tty/in.pco"
  (cd "$dir" && TALVO_PAUSE_MS=0 "$bin" "$@" <<<"$answers" >console 2>&1; echo $? >rc)
  # The keys are typed once the program has the terminal: typed ahead, the
  # terminal would echo them as soon or as late as the program starts.
  (cd "$dir/tty" && (sleep 0.3; printf '%s' "$answers") |
    TALVO_PAUSE_MS=0 timeout 20 script -qec "$bin $*" log >/dev/null 2>&1; echo $? >rc)
  sed -i '1d;$d' "$dir/tty/log"
}

# A dot in a folder name above the input would hide its extension from run
# mode 2, so the folder has none.
# One input, all its cases, in folders of its own (the inputs go side by side,
# JOBS at a time): a line "cases outputs differ" and what differs.
compare_input() {
  local input="$1" here="$work/run/$2" cases=0 differ=0 outputs=0
  mkdir -p "$here"
  # The answers go to the questions the options leave open.
  # A yes/no question takes Y or N and a spacing question 1 or 2, and each
  # asks again at any other key, so Y2 or N1 answers either kind.
  for c in "YYNY21|1 in.pco out.wp /XR=42" "NNY12|1 in.pco out.wp /XR=50" \
           "Y2Y2Y2Y2Y2Y2|1 in.pco out.htm /XR=HT" "Y2N1N1N1N1|1 in.pco out.wp /XR=50 /XI=N /IH=N /ST=2" \
           "|1 in.pco out.wp /XR=42 /XI=Y /CN=Y /IH=Y /IT=Y /ST=1 /SH=2 /HP=Y" \
           "|1 in.pco out.wp /XR=50 /XI=Y /CN=Y /IH=Y /IT=Y /SH=2 /ST=2 /XP=Y /PN=F /X1=~ /X2=^" \
           "Y2Y2Y2Y2Y2Y2|1 in.pco out.wp /XR=50 /XI=N /X1=_ /X2=@" \
           "Y2Y2Y2Y2Y2Y2|1 in.pco out.opml" "|1 in.pco out.md /XI=Y /CN=Y /IH=Y /IT=Y /SH=1 /ST=2 /XP=Y" \
           "Y2N1N1N1N1|1 in.pco out.txt /XI=N /IH=Y /IT=Y" \
           "Y2N1N1N1N1|1 in.pco out.txt /XT=437 /XI=Y /IH=N /IT=N" \
           "Y|2 in.pco out.pco" "N|2 in.pco out.pco"; do
    answers="${c%%|*}" args="${c#*|}"
    # shellcheck disable=SC2086
    run "$old" "$here/a" "$input" "$answers" $args
    # shellcheck disable=SC2086
    run "$new" "$here/b" "$input" "$answers" $args
    cases=$((cases + 1))
    if [[ "$(cat "$here/a/tty/rc")" == 124 ]]; then echo "timed out on the terminal: $(basename "$input") [$args]"; fi
    outputs=$((outputs + $(find "$here/a" -maxdepth 1 -name 'out.*' | wc -l)))
    if ! diff -r "$here/a" "$here/b" >/dev/null; then
      differ=$((differ + 1))
      echo "DIFFERS: $(basename "$input") [$args]"
      diff -r "$here/a" "$here/b" | head -5
    fi
  done
  echo "$cases $outputs $differ" >"$here/counts"
  rm -rf "$here/a" "$here/b"
}
export -f run compare_input
export old new work

n=0
for input in "$work"/in/*.pco; do
  n=$((n + 1))
  printf '%s\0%s\0' "$input" "$n"
done | xargs -0 -n 2 -P "${JOBS:-$(nproc)}" bash -c 'compare_input "$1" "$2"' _
cases=0 differ=0 outputs=0
for counts in "$work"/run/*/counts; do
  read -r c o d <"$counts"
  cases=$((cases + c)) outputs=$((outputs + o)) differ=$((differ + d))
done
echo "$cases cases ($outputs with an output file), $differ differ"
[[ $differ -eq 0 ]]

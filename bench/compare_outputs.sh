#!/usr/bin/env bash
# Converts every given input with two talvo binaries under several option
# sets (both versions, plain and varied settings) and compares the exit
# codes, the console output and the document bytes. Folders are taken file
# by file; a fuzz corpus file is converted as it is, behind a header line.
# Usage: bench/compare_outputs.sh OLD_TALVO NEW_TALVO INPUT_OR_FOLDER ...
set -euo pipefail

old="$(realpath "$1")"
new="$(realpath "$2")"
shift 2

option_sets=(
  "/XR=42 /XI=N /IH=N /ST=1"
  "/XR=50 /XI=N /IH=N /ST=1"
  "/XR=42 /XI=Y /CN=Y /IH=Y /IT=Y /SH=2 /ST=2 /XP=Y /PN=F /X1=~ /X2=^"
  "/XR=50 /XI=Y /CN=Y /IH=Y /IT=Y /SH=2 /ST=2 /XP=Y /PN=F /X1=~ /X2=^"
  "/XR=50 /XI=N /X1=\\45 /X2=@"
)

base=/dev/shm
[[ -d $base && -w $base ]] || base="${TMPDIR:-/tmp}"
work="$(mktemp -d "$base/talvo-compare.XXXXXX")"
trap 'rm -rf "$work"' EXIT

inputs=()
for arg in "$@"; do
  if [[ -d $arg ]]; then
    while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$arg" -type f -print0 | sort -z)
  else
    inputs+=("$arg")
  fi
done

# One conversion in a fresh folder; leaves doc, console and code in $3.
convert() {
  local bin="$1" input="$2" out="$3" options="$4"
  rm -rf "$out" && mkdir -p "$out"
  case "$input" in
    *.pco | *.PCO) cp "$input" "$out/IN.PCO" ;;
    *) { printf '.HEAD 1  Title\r\n'; cat "$input"; } >"$out/IN.PCO" ;;
  esac
  local code=0
  # shellcheck disable=SC2086
  (cd "$out" && TALVO_PAUSE_MS=0 timeout 60 "$bin" 1 IN.PCO OUT.WP $options </dev/null >console.txt 2>&1) ||
    code=$?
  echo "$code" >"$out/code.txt"
}

conversions=0
succeeded=0
differences=0
for input in "${inputs[@]}"; do
  for options in "${option_sets[@]}"; do
    convert "$old" "$input" "$work/old" "$options"
    convert "$new" "$input" "$work/new" "$options"
    conversions=$((conversions + 1))
    # Every file the runs leave (the document under its host name, the
    # console, the exit code) must be there in both and hold the same bytes.
    [[ -s $work/new/code.txt && $(cat "$work/new/code.txt") == 0 ]] && succeeded=$((succeeded + 1))
    if ! diff -rq "$work/old" "$work/new" >/dev/null; then
      echo "DIFFERENT: $input with $options"
      diff -rq "$work/old" "$work/new" || true
      differences=$((differences + 1))
    fi
  done
done
echo "$conversions conversions of ${#inputs[@]} inputs compared ($succeeded ended with 0)," \
  "$differences differences"
[[ $differences -eq 0 ]]

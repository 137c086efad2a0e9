#!/usr/bin/env bash
# Times the conversion of generated outlines (the plain shape and a
# marker-heavy one), WordPerfect 4.2 and 5.0, side by side with sed doing
# the equivalent byte substitutions, with cat and with dd in 64 KiB blocks;
# medians of several runs, throughput, ratios and peak memory (see bench.py);
# then a shelf of small outlines converted in one run against one run each
# in a shell loop, in the work folder and on a disk (see many.py).
# Usage: bench/run.sh [megabytes ...]      (default: 5 50)
#   TALVO=path/to/talvo   a given binary instead of a Release build here
#   RUNS=n                runs of each command (default 7)
#   WORK=folder           where inputs and outputs go (default: tmpfs)
#   CALLGRIND=1           also count talvo's instructions per byte
#   MANY=n                small outlines on the shelf (default 1000; 0: none)
#   DISK=folder           the disk folder for the shelf (default: build-bench/)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"

bin="${TALVO:-$root/build-bench/talvo}"
if [[ -z "${TALVO:-}" ]]; then
  cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVO_TESTS=OFF >/dev/null
  cmake --build "$root/build-bench" --target talvo >/dev/null
fi
bin="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")"

if [[ -n "${WORK:-}" ]]; then
  work="$WORK"
  mkdir -p "$work"
else
  base=/dev/shm
  [[ -d $base && -w $base ]] || base="${TMPDIR:-/tmp}"
  work="$(mktemp -d "$base/talvo-bench.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
fi
echo "file system of the work folder: $(findmnt -n -o FSTYPE --target "$work" 2>/dev/null | head -1)"
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

args=(--talvo "$bin" --work "$work" --runs "${RUNS:-7}")
[[ -n "${CALLGRIND:-}" ]] && args+=(--callgrind)
python3 "$here/bench.py" "${args[@]}" "$@"

many=${MANY:-1000}
if [[ $many -gt 0 ]]; then
  disk="${DISK:-$root/build-bench/many-disk}"
  mkdir -p "$work/many" "$disk"
  echo
  echo "many small outlines, $(findmnt -n -o FSTYPE --target "$work" 2>/dev/null | head -1):"
  python3 "$here/many.py" --talvo "$bin" --work "$work/many" --count "$many"
  echo
  echo "the same on a disk, $(findmnt -n -o FSTYPE --target "$disk" 2>/dev/null | head -1) ($disk):"
  python3 "$here/many.py" --talvo "$bin" --work "$disk" --count "$many"
  rm -rf "$work/many" "$disk"
fi

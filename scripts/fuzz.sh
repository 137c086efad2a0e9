#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (address and undefined-
# behaviour sanitizers on) and runs each for a bounded time on a copy of its
# seed corpus. A crash, a sanitizer report or a broken invariant fails.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

# clang's libFuzzer runtime comes with libclang-rt-dev, only a Recommends of clang.
scripts/ensure-packages.sh cmake ninja-build clang libclang-rt-dev pkg-config libxml2-dev libminizip-dev
# The fuzz targets need the fake platform, not the tests.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTALVO_FUZZ=ON -DTALVO_TESTS=OFF \
  -DTALVO_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for src in fuzz/*_fuzzer.cc; do targets+=("$(basename "$src" .cc)"); done
cmake --build "$build" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  name=${target%_fuzzer}
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "== $target: ${seconds}s"
  if ! "$build/$target" -max_total_time="$seconds" -max_len=70000 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "$work" >"$build/$target.log" 2>&1; then
    echo "$target FAILED; its log:"
    tail -n 60 "$build/$target.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$build/$target.log" || true
  fi
  rm -rf "$work"
done
exit $status

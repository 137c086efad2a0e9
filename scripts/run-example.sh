#!/usr/bin/env bash
# Builds TALVO and converts the bundled example outline into a WordPerfect
# 5.0 document, out/outline.wp5, with every setting given on the command line
# so that no question is asked.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh cmake ninja-build g++
build=${TALVO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DTALVO_TESTS=OFF >/dev/null
cmake --build "$build" --target talvo
mkdir -p out
# Standard input from /dev/null: should a question be asked after all, the
# run ends at once instead of waiting.
"$build/talvo" 1 examples/outline.pco out/outline.wp5 /XR=50 /XI=N /IH=N /ST=1 </dev/null
echo "Written: out/outline.wp5 ($(wc -c <out/outline.wp5) bytes)"

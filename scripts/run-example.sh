#!/usr/bin/env bash
# Builds TALVO and converts the bundled example outline into a WordPerfect
# 5.0 document, out/outline.wp5 (with the argument 42: a WordPerfect 4.2
# document, out/outline.wp4; with html, odt, docx, opml, md or txt: that
# format, out/outline.html and so on), with every setting given on the
# command line so that no question is asked.
# Usage: scripts/run-example.sh [50|42|html|odt|docx|opml|md|txt]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh cmake ninja-build g++ pkg-config libxml2-dev libminizip-dev
build=${TALVO_BUILD_DIR:-build}
# A fresh build needs no test framework; a build folder that has the tests
# keeps them.
tests=()
[[ -f $build/CMakeCache.txt ]] || tests=(-DTALVO_TESTS=OFF)
cmake -S . -B "$build" -G Ninja "${tests[@]}" >/dev/null
cmake --build "$build" --target talvo
version=${1:-50}
case $version in
  50) out=out/outline.wp5 ;;
  42) out=out/outline.wp4 ;;
  html | odt | docx | opml | md | txt) out=out/outline.$version ;;
  *) echo "usage: $0 [50|42|html|odt|docx|opml|md|txt]" >&2; exit 2 ;;
esac
mkdir -p out
# Standard input from /dev/null: should a question be asked after all, the
# run ends at once instead of waiting.
# The formats other than WordPerfect are chosen by the output's name.
options=(/XI=N /IH=N /ST=1)
[[ $version == 50 || $version == 42 ]] && options+=(/XR="$version")
"$build/talvo" 1 examples/outline.pco "$out" "${options[@]}" </dev/null
echo "Written: $out ($(wc -c <"$out") bytes)"

#!/usr/bin/env bash
# Installs the Nu Html Checker (the npm package vnu-jar, run by Java) where
# the tests look for it, unless it is there already; prints the jar's path.
# Usage: scripts/ensure-validator.sh [--where]   (--where: the path alone)
set -euo pipefail
version=26.9.27
home="${TALVO_TOOLS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/talvo-tools}"
jar="$home/vnu-$version/node_modules/vnu-jar/build/dist/vnu.jar"
if [[ ${1:-} != --where && ! -f $jar ]]; then
  # npm comes with Node.js where that is installed; Debian's npm package
  # brings it otherwise (and conflicts with a Node.js that has its own).
  command -v npm >/dev/null || "$(dirname "$0")/ensure-packages.sh" npm >&2
  mkdir -p "$home/vnu-$version"
  npm install --prefix "$home/vnu-$version" --no-audit --no-fund --silent "vnu-jar@$version" >&2
fi
echo "$jar"

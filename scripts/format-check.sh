#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format (with .clang-format)
# would write it; lists the files.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "format check: clang-format is not installed (Debian package clang-format:" \
    "scripts/ensure-packages.sh clang-format)" >&2
  exit 2
fi
bad=()
while IFS= read -r f; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files '*.cc' '*.h')
if ((${#bad[@]})); then
  printf 'not clang-formatted: %s\n' "${bad[@]}"
  exit 1
fi
echo "format: all files clean"

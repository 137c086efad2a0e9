#!/usr/bin/env bash
# Builds TALVO with its tests in build/ and runs every test.
# Extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

# ---- Packages the build, the tests and CI need (Debian names). -------------
# The document readers are the independent judges of what we write; a
# browser and pandoc judge the web page. CI also formats with clang-format
# and fuzzes with clang's libFuzzer, whose runtime (libclang-rt-dev, for the
# default clang) is only a Recommends of clang.
TEST_PACKAGES=(
  cmake ninja-build g++ clang libgtest-dev
  libwpd-tools wp2latex libreoffice-writer-nogui poppler-utils
  chromium pandoc
  clang-format libclang-rt-dev
)
# -----------------------------------------------------------------------------

scripts/ensure-packages.sh "${TEST_PACKAGES[@]}"

build=${TALVO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DTALVO_TESTS=ON -DTALVO_WERROR=ON "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Builds TALVO with its tests in build/ and runs every test.
# Extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

# ---- Packages the build, the tests and CI need (Debian names). -------------
# The document readers are the independent judges of what we write; a
# browser and pandoc judge the web page. The word-processor formats link
# libxml2 and minizip; xmllint, python3-docx and poppler's pdftotext judge
# what they make; Liberation Serif is the metric twin of Times New Roman,
# which LibreOffice prints those documents in. xmllint, pandoc and cmark
# judge the outliners' formats. CI also formats with clang-format
# and fuzzes with clang's libFuzzer, whose runtime (libclang-rt-dev, for the
# default clang) is only a Recommends of clang. The pages are also judged by
# the Nu Html Checker, which runs on Java and comes from the npm registry.
TEST_PACKAGES=(
  cmake ninja-build g++ clang libgtest-dev pkg-config
  libwpd-tools wp2latex libreoffice-writer-nogui
  chromium pandoc default-jre-headless
  libxml2-dev libminizip-dev libxml2-utils python3-docx poppler-utils fonts-liberation2 cmark
  clang-format libclang-rt-dev
)
# -----------------------------------------------------------------------------

scripts/ensure-packages.sh "${TEST_PACKAGES[@]}"
# The HTML validator judges every page; the tests find it by this variable.
TALVO_VNU_JAR="$(scripts/ensure-validator.sh)"
export TALVO_VNU_JAR

build=${TALVO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DTALVO_TESTS=ON -DTALVO_WERROR=ON "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

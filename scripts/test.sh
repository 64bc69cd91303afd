#!/usr/bin/env bash
# Installs what is missing, checks that every C++ file is laid out as clang-format 14 lays it out,
# builds, and runs every test twice: in the normal build and under
# AddressSanitizer + UndefinedBehaviorSanitizer; then makes the Debian package and checks it
# unpacked; then builds the fuzz targets (clang 14) and runs each over its corpus plus a fixed
# number of new inputs. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
echo "== format"
scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
# Paths inside the tree are hashed relative to it, so a fresh clone in another folder reuses the
# compiler cache of an earlier build on the same machine.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
jobs=$(nproc)

for preset in default asan; do
  echo "== build ($preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== test ($preset)"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset "$preset" -j "$jobs"
done

echo "== package (default)"
deb=$(scripts/package.sh)
scripts/check-package.sh "$deb"

echo "== build (fuzz)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
echo "== fuzz"
fuzz/run.sh check

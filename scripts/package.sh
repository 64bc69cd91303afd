#!/usr/bin/env bash
# Builds the programs and the module (preset default) and makes the Debian package of them and the
# docs in build/default/package; prints the package's path on the standard output, the build's
# progress on the error stream.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh >&2
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target r08 r08-preview r08-host r08module >&2
out=build/default/package
rm -f "$out"/r08_*.deb
cpack --config build/default/CPackConfig.cmake -B "$out" >/dev/null
ls "$out"/r08_*.deb

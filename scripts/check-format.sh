#!/usr/bin/env bash
# Fails, naming the files and lines, when a C++ file of the tree is not as clang-format 14 lays it out
# under the tree's .clang-format. `scripts/format.sh` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror

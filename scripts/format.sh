#!/usr/bin/env bash
# Lays out every C++ file of the tree as clang-format 14 does under the tree's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 -i

#!/usr/bin/env bash
# Runs the fuzz targets of build/fuzz (preset fuzz).
#   fuzz/run.sh check              every target over its corpus plus a fixed number of new inputs
#                                  (a few seconds each); the first crash, leak or failed check
#                                  stops it with a non-zero exit
#   fuzz/run.sh campaign TARGET N  N new inputs for one target (nice 19, one job) from its corpus;
#                                  what it learns stays in build/fuzz/campaign/TARGET, findings go
#                                  to fuzz/findings (kept out of git: a fixed one becomes a
#                                  regression input in fuzz/corpus/TARGET)
set -euo pipefail
cd "$(dirname "$0")/.."

bin=build/fuzz/fuzz
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# New inputs per target in the check: the slow ones (a window, long JSON, SQLite) get fewer.
declare -A runs=(
  [parameter_block]=20000 [parameter_block_size]=5000 [sql_translate]=10000 [sql_run]=5000 [filter_expression]=20000
  [report_definition]=3000 [conversions]=20000 [delimited_split]=20000 [numedit]=1500
  [report_archive]=20000
)

case "${1:-check}" in
check)
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  for target in "${!runs[@]}"; do
    echo "== fuzz $target (${runs[$target]} new inputs)"
    mkdir -p "$out/$target"
    # New inputs go to a scratch folder; the corpus in the tree is only read.
    "$bin/fuzz_$target" -seed=1 -runs="${runs[$target]}" -timeout=30 -print_final_stats=0 \
      -artifact_prefix="$out/" "$out/$target" "fuzz/corpus/$target" >"$out/$target.log" 2>&1 || {
      tail -n 60 "$out/$target.log"
      echo "fuzz $target failed; the input is $(ls "$out"/crash-* "$out"/leak-* "$out"/timeout-* 2>/dev/null | head -1)"
      exit 1
    }
    grep -E '^Done' "$out/$target.log" || true
  done
  ;;
campaign)
  target=$2
  mkdir -p "build/fuzz/campaign/$target" fuzz/findings
  # A long campaign shares the machine: its timeout is wall-clock time, so it is generous enough
  # that a busy machine is not reported as a hang (an input of this kind runs in under a second).
  nice -n 19 "$bin/fuzz_$target" -runs="$3" -timeout=120 -print_final_stats=1 -artifact_prefix=fuzz/findings/ \
    "build/fuzz/campaign/$target" "fuzz/corpus/$target"
  ;;
*)
  echo "usage: fuzz/run.sh check | campaign TARGET RUNS" >&2
  exit 2
  ;;
esac

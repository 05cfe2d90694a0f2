#!/usr/bin/env bash
# Valgrind memcheck over a representative set of calls, on an existing build:
# the fuzz seed corpus (every method, every field mode, crop and pad, host
# windows, unchecked field values) and the stored findings through the replay
# binaries, and the allocation-failure tests. Any error fails the run: an
# invalid read or write, a jump on or an output sample made from uninitialised
# memory (the replay target asks memcheck about every output byte), a definite
# or indirect leak.
#
#   tests/safety/memcheck.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}

memcheck=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=full
          --errors-for-leak-kinds=definite,indirect --track-origins=yes -q)

existing() {
  for dir in "$@"; do
    if [ -d "$dir" ]; then echo "$dir"; fi
  done
}

# run [VALGRIND_OPTION...] PROGRAM [ARGUMENT...]
run() {
  echo "memcheck: $*"
  "${memcheck[@]}" "$@"
}

# shellcheck disable=SC2046
run "$build/fuzz/fuzz_resample_replay" \
  $(existing fuzz/corpus/resample fuzz/corpus/regressions/resample)
if [ -x "$build/fuzz/fuzz_y4m_replay" ]; then
  # shellcheck disable=SC2046
  run "$build/fuzz/fuzz_y4m_replay" $(existing fuzz/corpus/y4m fuzz/corpus/regressions/y4m)
fi
# The test binary replaces operator new; memcheck must leave that in place.
run --soname-synonyms=somalloc=nouserintercepts "$build/tests/safety/allocation_failure_tests"
echo "memcheck: no errors"

#!/bin/sh
# make test: runs ctest in the build directory and prints a short summary
# and, for each test that failed, its name and output. The full log stays
# in <builddir>/ctest.log.
# Usage: sh tests/run_ctest.sh <builddir> <jobs>
set -u
build=$1
jobs=$2
log="$build/ctest.log"
(cd "$build" && ctest --output-on-failure -j "$jobs") >"$log" 2>&1
status=$?
# Drop the start and pass lines of each test; what stays is the output of the
# failed ones, the list of them and the totals.
grep -v -E '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$|^Test project |^$' "$log"
if [ $status -ne 0 ]; then
    echo "some tests failed (full log: $log)"
fi
exit $status

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
#
#   fuzz/run.sh [BUILD_DIR] [TARGET...]
#
# FUZZ_SECONDS  time per target (default 60)
# FUZZ_JOBS     parallel fuzzing processes per target (default 1)
# FUZZ_SANITIZER  memory: MemorySanitizer instead of ASan + UBSan
# JOBS          build parallelism (default 2)
#
# Each target starts from its seed corpus (fuzz/corpus/<target>) and the
# stored findings (fuzz/corpus/regressions/<target>); what it learns goes to
# fuzz-out/<target>, crash inputs to fuzz-out/artifacts/. A finding fails the
# run: copy its input into fuzz/corpus/regressions/<target>/ once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(resample)
  [ -f tools/y4m_reader.cpp ] && targets+=(y4m)
fi
seconds=${FUZZ_SECONDS:-60}
fuzz_jobs=${FUZZ_JOBS:-1}

# FUZZ_SANITIZER=memory builds with MemorySanitizer instead, which reports
# output samples computed from memory nobody wrote (use its own BUILD_DIR).
if [ "${FUZZ_SANITIZER:-}" = memory ]; then
  sanitizers="-fsanitize=fuzzer-no-link,memory -fsanitize-memory-track-origins"
else
  sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
fi
# Comparison tracing is left out: it multiplies the cost of every filter
# loop, and the inputs reach their values through modulo selectors anyway.
sanitizers="$sanitizers -fno-sanitize-coverage=trace-cmp"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DDSP_RESAMPLE_LIBFUZZER=ON -DDSP_RESAMPLE_TESTS=OFF -DDSP_RESAMPLE_TOOLS=OFF \
  -DDSP_RESAMPLE_WERROR=OFF >/dev/null
for target in "${targets[@]}"; do
  cmake --build "$build" -j "${JOBS:-2}" --target "fuzz_$target"
done

build=$(cd "$build" && pwd)
root=$(pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p fuzz-out/artifacts
for target in "${targets[@]}"; do
  inputs=("$root/fuzz-out/$target")
  mkdir -p "${inputs[0]}"
  for dir in "fuzz/corpus/$target" "fuzz/corpus/regressions/$target"; do
    if [ -d "$dir" ]; then inputs+=("$root/$dir"); fi
  done
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096
           -print_final_stats=1 -artifact_prefix="$root/fuzz-out/artifacts/$target-")
  # A dictionary of the format's tokens, where the target has one.
  if [ -f "fuzz/$target.dict" ]; then options+=(-dict="$root/fuzz/$target.dict"); fi
  # Parallel jobs write their logs (fuzz-<n>.log) to the working directory.
  if [ "$fuzz_jobs" -gt 1 ]; then options+=(-jobs="$fuzz_jobs" -workers="$fuzz_jobs"); fi
  echo "fuzzing $target for ${seconds}s"
  (cd fuzz-out && "$build/fuzz/fuzz_$target" "${options[@]}" "${inputs[@]}")
done

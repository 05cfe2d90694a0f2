// The instruction-set extensions a call's fast paths may use.
//
// A set of features travels as a plain uint32_t of the flags below, passed
// down by argument from the call driver to each kernel chooser. Nothing in
// the library stores it: the detected set is an immutable value, and a call
// that wants fewer features (the tests and the benchmark force the scalar
// reference with 0) simply passes fewer.
#pragma once

#include <cstdint>

namespace dsp_internal {

constexpr uint32_t cpu_flag_sse41 = 1u << 0;
constexpr uint32_t cpu_flag_avx2 = 1u << 1;
constexpr uint32_t cpu_flag_neon = 1u << 2;
// AVX-512 Foundation with the byte/word (BW) and 128/256-bit (VL) parts: the
// word permutes and byte-granular masks the 512-bit kernels rely on.
constexpr uint32_t cpu_flag_avx512 = 1u << 3;

// The features this CPU and operating system support, as far as the library
// was built with fast paths for them: 0 on other architectures and in builds
// without fast paths. Computed on the first call and never changed
// afterwards, so concurrent callers all read the same value.
uint32_t detect_cpu_features();

// The levels the fast paths are written for, from the scalar reference up.
// Each x86 level includes the ones below it, as the CPUs that have it do;
// the NEON level stands beside them and runs only on AArch64.
struct cpu_level {
    const char* name;
    uint32_t flags;
};
inline constexpr cpu_level cpu_levels[] = {
    {"scalar", 0},
    {"sse4.1", cpu_flag_sse41},
    {"avx2", cpu_flag_sse41 | cpu_flag_avx2},
    {"avx512", cpu_flag_sse41 | cpu_flag_avx2 | cpu_flag_avx512},
    {"neon", cpu_flag_neon},
};

// True when every feature of `level` is present in `available`.
constexpr bool cpu_level_runs_on(const cpu_level& level, uint32_t available) {
    return (level.flags & ~available) == 0;
}

}  // namespace dsp_internal

#include "core/cpu_features.h"

namespace dsp_internal {

namespace {

uint32_t query_cpu_features() {
    uint32_t flags = 0;
#if defined(DSP_RESAMPLE_X86_KERNELS) && defined(__GNUC__)
    // The compiler's runtime reports AVX2 only when the operating system also
    // saves the YMM registers (OSXSAVE and XCR0), so a reported feature is
    // one the process can really use.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse4.1")) flags |= cpu_flag_sse41;
    if (__builtin_cpu_supports("avx2")) flags |= cpu_flag_avx2;
    // Likewise for the ZMM and mask registers of AVX-512.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl")) {
        flags |= cpu_flag_avx512;
    }
#endif
#if defined(DSP_RESAMPLE_NEON_KERNELS) && defined(__aarch64__)
    // Advanced SIMD is part of every AArch64 CPU the ABI targets.
    flags |= cpu_flag_neon;
#endif
    return flags;
}

}  // namespace

uint32_t detect_cpu_features() {
    // A function-local constant: initialised once, thread-safely, and read
    // only after that. It is not state any call can change.
    static const uint32_t flags = query_cpu_features();
    return flags;
}

}  // namespace dsp_internal

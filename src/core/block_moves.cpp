/*
 * Provides the scalar row conversions and fills a table with the row functions to use on the
 * running CPU. The scalar pair is the starting point and stays when no compiled variant matches
 * the flags.
 */
#include "core/block_moves.h"

#include "core/cpu_features.h"
#ifdef DSP_RESAMPLE_X86_KERNELS
#include "core/x86/block_moves_x86.h"
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
#include "core/arm/block_moves_arm.h"
#endif

namespace dsp_internal {

void widen_row_c(const uint8_t* src, int32_t* dst, int32_t count) {
    for (int32_t c = 0; c < count; ++c) dst[c] = src[c];
}

void narrow_row_c(const int32_t* src, uint8_t* dst, int32_t count) {
    // The mask keeps the low byte, so 300 is stored as 44 and -1 as 255.
    for (int32_t c = 0; c < count; ++c) dst[c] = static_cast<uint8_t>(src[c] & 0xff);
}

block_move_kernels choose_block_move_kernels(uint32_t cpu_flags) {
    block_move_kernels k{widen_row_c, narrow_row_c};
#ifdef DSP_RESAMPLE_X86_KERNELS
    if (cpu_flags & cpu_flag_sse41) {
        k.widen_row = widen_row_sse41;
        k.narrow_row = narrow_row_sse41;
    }
    // Tested after SSE4.1 so that, with both flags set, the AVX2 pair replaces the one just
    // chosen.
    if (cpu_flags & cpu_flag_avx2) {
        k.widen_row = widen_row_avx2;
        k.narrow_row = narrow_row_avx2;
    }
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
    if (cpu_flags & cpu_flag_neon) {
        k.widen_row = widen_row_neon;
        k.narrow_row = narrow_row_neon;
    }
#endif
#if !defined(DSP_RESAMPLE_X86_KERNELS) && !defined(DSP_RESAMPLE_NEON_KERNELS)
    (void)cpu_flags;
#endif
    return k;
}

}  // namespace dsp_internal

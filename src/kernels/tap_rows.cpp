/*
 * Computes outputs as weighted sums of six samples, down columns with one weight set for the whole
 * row or along a line with a set per output, and selects the kernels that do so. A plan's first
 * and weight must be filled before finish_tap_plan, which derives the shuffle layout from them.
 * The six-tap column pass leaves 16-bit values for its row pass to round, while Lanczos-3 clips to
 * bytes in both passes.
 */
#include "kernels/tap_rows.h"

#include "core/cpu_features.h"
#include "kernels/kernel_math.h"
#ifdef DSP_RESAMPLE_X86_KERNELS
#include "kernels/x86/tap_rows_x86.h"
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
#include "kernels/arm/tap_rows_arm.h"
#endif

namespace dsp_internal {

void finish_tap_plan(tap_plan& plan, int32_t element_bytes) {
    // Outputs past the last whole block get no layout: a count of 10 gives 2 blocks and leaves
    // outputs 8 and 9 to the scalar tail.
    plan.blocks = plan.count / tap_block;
    for (int32_t b = 0; b < plan.blocks; ++b) {
        const int32_t base = plan.first[b * tap_block];
        plan.base[b] = base;
        for (int32_t l = 0; l < tap_block; ++l) {
            const int32_t i = b * tap_block + l;
            // At offset 6 the second 16-bit sample of a pair ends at byte 2 * 7 + 1 = 15, the last
            // of a 16-byte load; a larger offset would point outside it.
            const int32_t offset = plan.first[i] - base;  // 0 ... 6
            uint8_t* pick = plan.pattern + 16 * b + 4 * l;
            for (int32_t s = 0; s < 2; ++s) {
                if (element_bytes == 1) {
                    // 0x80 clears the high byte of the 16-bit sample.
                    pick[2 * s] = static_cast<uint8_t>(offset + s);
                    pick[2 * s + 1] = 0x80;
                } else {
                    pick[2 * s] = static_cast<uint8_t>(2 * (offset + s));
                    pick[2 * s + 1] = static_cast<uint8_t>(2 * (offset + s) + 1);
                }
            }
            for (int32_t p = 0; p < 3; ++p) {
                // Weights are grouped by tap pair, then by block: with 2 blocks, pair 1 of output
                // 5 goes to index (2 + 1) * 8 + 2 = 26 and takes weights 32 and 33.
                int16_t* pair = plan.pair_weight + (p * plan.blocks + b) * 8 + 2 * l;
                pair[0] = plan.weight[i * tap_count + 2 * p];
                pair[1] = plan.weight[i * tap_count + 2 * p + 1];
            }
        }
    }
}

// Sums below 6 * 255 * 2^15 in magnitude.
void lanczos_rows_c(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out) {
    for (int32_t c = 0; c < n; ++c) {
        int32_t sum = 0;
        for (int t = 0; t < tap_count; ++t) sum += w[t] * rows[t][c];
        // Arithmetic shift: truncates toward minus infinity.
        out[c] = static_cast<uint8_t>(clip_sample(sum >> 12));
    }
}

void sixtap_rows_c(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out) {
    for (int32_t c = 0; c < n; ++c) {
        int32_t sum = 0;
        for (int t = 0; t < tap_count; ++t) sum += w[t] * rows[t][c];
        // Halving brings the sum to scale 32: samples of 255 under weights totalling 64 give
        // 16320, stored as 8160 = 32 * 255.
        out[c] = static_cast<int16_t>((sum + 1) >> 1);
    }
}

// begin counts outputs, not samples: p, the weights and out are all still indexed from the start
// of the line.
void lanczos_row_from_c(const uint8_t* p, const tap_plan& plan, int32_t begin, uint8_t* out) {
    for (int32_t i = begin; i < plan.count; ++i) {
        const uint8_t* in = p + plan.first[i];
        const int16_t* w = plan.weight + i * tap_count;
        int32_t sum = 0;
        for (int t = 0; t < tap_count; ++t) sum += w[t] * in[t];
        out[i] = static_cast<uint8_t>(clip_sample(sum >> 12));
    }
}

// Sums below 6 * 2^15 * 4096 + 1025 = 2^29.6 in magnitude.
void sixtap_row_from_c(const int16_t* p, const tap_plan& plan, int32_t begin, uint8_t* out) {
    for (int32_t i = begin; i < plan.count; ++i) {
        const int16_t* in = p + plan.first[i];
        const int16_t* w = plan.weight + i * tap_count;
        int32_t sum = 0;
        for (int t = 0; t < tap_count; ++t) sum += w[t] * in[t];
        // The input's scale of 32 times a weight total of 64 is 2048, hence the shift by 11.
        // Adding 1025, one more than half, makes a remainder of 1023 round up already.
        out[i] = static_cast<uint8_t>(clip_sample((sum + 1025) >> 11));
    }
}

void lanczos_row_c(const uint8_t* p, const tap_plan& plan, uint8_t* out) {
    lanczos_row_from_c(p, plan, 0, out);
}

void sixtap_row_c(const int16_t* p, const tap_plan& plan, uint8_t* out) {
    sixtap_row_from_c(p, plan, 0, out);
}

// Later checks override earlier ones, so the last matching flag decides, and all four entries are
// replaced together.
tap_row_kernels choose_tap_row_kernels(uint32_t cpu_flags) {
    tap_row_kernels k{lanczos_rows_c, sixtap_rows_c, lanczos_row_c, sixtap_row_c};
#ifdef DSP_RESAMPLE_X86_KERNELS
    if (cpu_flags & cpu_flag_sse41) {
        k = {lanczos_rows_sse41, sixtap_rows_sse41, lanczos_row_sse41, sixtap_row_sse41};
    }
    if (cpu_flags & cpu_flag_avx2) {
        k = {lanczos_rows_avx2, sixtap_rows_avx2, lanczos_row_avx2, sixtap_row_avx2};
    }
    if (cpu_flags & cpu_flag_avx512) {
        k = {lanczos_rows_avx512, sixtap_rows_avx512, lanczos_row_avx512, sixtap_row_avx512};
    }
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
    if (cpu_flags & cpu_flag_neon) {
        k = {lanczos_rows_neon, sixtap_rows_neon, lanczos_row_neon, sixtap_row_neon};
    }
#endif
#if !defined(DSP_RESAMPLE_X86_KERNELS) && !defined(DSP_RESAMPLE_NEON_KERNELS)
    (void)cpu_flags;
#endif
    return k;
}

}  // namespace dsp_internal

/*
 * Computes the enlarger's row arithmetic in plain C++ and picks between these loops and vector
 * forms of the same functions. Source bytes become 16-bit sums in an h function, and a v function
 * then weights two or four such rows, shifts and clips them to bytes. The mid functions take
 * finished bytes instead. The vertical and midway vector bodies pass their leftover columns down
 * to these loops, so a change of rounding here must be made in every variant, or columns of one
 * row would disagree.
 */
#include "layered/up_kernels.h"

#include "core/cpu_features.h"
#ifdef DSP_RESAMPLE_X86_KERNELS
#include "layered/x86/up_kernels_x86.h"
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
#include "layered/arm/up_kernels_arm.h"
#endif

namespace dsp_internal {

namespace {

// Must run before the cast to uint8_t, which would wrap -1 to 255 and 256 to 0.
int32_t clip_sample(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

void up_h_luma_c(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    for (int32_t g = 0; g < table.groups; ++g) {
        const uint8_t* window = row + table.base[g];
        const uint8_t* ctrl = table.ctrl + 32 * g;
        const int8_t* taps = table.taps + 32 * g;
        for (int32_t q = 0; q < up_group_outputs; ++q) {
            int32_t sum = bias;
            for (int32_t t = 0; t < 4; ++t) sum += taps[4 * q + t] * window[ctrl[4 * q + t]];
            // The cast keeps the value only under the tap limit: 127 * 255 + 128 = 32513 still
            // fits. Whole groups are written, so out needs room for 8 * groups values.
            out[up_group_outputs * g + q] = static_cast<int16_t>(sum);
        }
    }
}

void up_h_chroma_c(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    for (int32_t g = 0; g < table.groups; ++g) {
        const uint8_t* window = row + table.base[g];
        const uint8_t* ctrl = table.ctrl + 16 * g;
        const int8_t* taps = table.taps + 16 * g;
        for (int32_t q = 0; q < up_group_outputs; ++q) {
            const int32_t sum = bias + taps[2 * q] * window[ctrl[2 * q]] +
                                taps[2 * q + 1] * window[ctrl[2 * q + 1]];
            out[up_group_outputs * g + q] = static_cast<int16_t>(sum);
        }
    }
}

void up_v_luma_c(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                 const int16_t* taps, uint8_t* out, int32_t count) {
    for (int32_t c = 0; c < count; ++c) {
        // With rows holding 32 times the sample and taps summing to 32, the sum is 1024 times the
        // sample, hence the shift by 10.
        const int32_t sum = taps[0] * r0[c] + taps[1] * r1[c] + taps[2] * r2[c] + taps[3] * r3[c];
        // Arithmetic shift: negative sums are floored.
        out[c] = static_cast<uint8_t>(clip_sample(sum >> 10));
    }
}

void up_v_chroma_c(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                   int32_t count) {
    for (int32_t c = 0; c < count; ++c) {
        const int32_t sum = taps[0] * r0[c] + taps[1] * r1[c];
        out[c] = static_cast<uint8_t>(clip_sample(sum >> 10));
    }
}

void up_mid_luma_c(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                   uint8_t* out, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The weights sum to 32, so flat areas keep their value. Outer 0 and inner 255 give 9706
        // >> 5 = 303, clipped to 255.
        const int32_t v = (16 + 19 * (b[i] + c[i]) - 3 * (a[i] + d[i])) >> 5;
        out[i] = static_cast<uint8_t>(clip_sample(v));
    }
}

void up_mid_chroma_c(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    for (int32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((a[i] + b[i] + 1) >> 1);
}

up_kernels choose_up_kernels(uint32_t cpu_flags) {
    up_kernels k{up_h_luma_c,   up_h_chroma_c, up_v_luma_c,
                 up_v_chroma_c, up_mid_luma_c, up_mid_chroma_c};
#ifdef DSP_RESAMPLE_X86_KERNELS
    // Later tests overwrite earlier ones, so the widest flagged set wins; each assignment replaces
    // all six entries.
    if (cpu_flags & cpu_flag_sse41) {
        k = {up_h_luma_sse41,   up_h_chroma_sse41, up_v_luma_sse41,
             up_v_chroma_sse41, up_mid_luma_sse41, up_mid_chroma_sse41};
    }
    if (cpu_flags & cpu_flag_avx2) {
        k = {up_h_luma_avx2,   up_h_chroma_avx2, up_v_luma_avx2,
             up_v_chroma_avx2, up_mid_luma_avx2, up_mid_chroma_avx2};
    }
    if (cpu_flags & cpu_flag_avx512) {
        k = {up_h_luma_avx512,   up_h_chroma_avx512, up_v_luma_avx512,
             up_v_chroma_avx512, up_mid_luma_avx512, up_mid_chroma_avx512};
    }
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
    if (cpu_flags & cpu_flag_neon) {
        k = {up_h_luma_neon,   up_h_chroma_neon, up_v_luma_neon,
             up_v_chroma_neon, up_mid_luma_neon, up_mid_chroma_neon};
    }
#endif
#if !defined(DSP_RESAMPLE_X86_KERNELS) && !defined(DSP_RESAMPLE_NEON_KERNELS)
    (void)cpu_flags;
#endif
    return k;
}

}  // namespace dsp_internal

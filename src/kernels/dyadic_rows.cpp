/*
 * Scalar row filters that double or halve 8-bit planes, and the choice of the function table
 * through which they or their vector versions are called. A luma doubling makes even output rows
 * straight from one input row, while an odd row takes the vertical sums of six rows and then, once
 * the margins of those sums are filled, a horizontal pass over them. A halving runs the other way
 * round: rows are filtered horizontally into offset 16-bit sums, and thirteen of those give one
 * output row.
 */
#include "kernels/dyadic_rows.h"

#include <algorithm>

#include "core/cpu_features.h"
#include "kernels/dyadic_taps.h"
#include "kernels/kernel_math.h"
#ifdef DSP_RESAMPLE_X86_KERNELS
#include "kernels/x86/dyadic_rows_x86.h"
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
#include "kernels/arm/dyadic_rows_arm.h"
#endif

namespace dsp_internal {

namespace {

// Serves bytes and 16-bit vertical sums alike, adding in 32 bits. At c = 0 it reads p[-2] and at c
// = n - 1 up to p[n + 2], so the margins must be filled beforehand.
template <typename T>
int32_t half_sample_at(const T* p, int32_t c) {
    int32_t sum = 0;
    for (int t = 0; t < 6; ++t) sum += half_sample_taps[t] * p[c - 2 + t];
    return sum;
}

}  // namespace

// 32 p[c] at scale 1024 rounds back to p[c] itself; the half sample of a row
// of whole samples is 32 times its vertical scale, so its rounding shift is
// 5 rather than 10.
void double_luma_row_c(const uint8_t* p, int32_t n, uint8_t* out) {
    for (int32_t c = 0; c < n; ++c) {
        out[2 * c] = p[c];
        out[2 * c + 1] = static_cast<uint8_t>(round_to_sample(half_sample_at(p, c), 5));
    }
}

void half_sample_rows_c(const uint8_t* const rows[6], int32_t n, int16_t* v) {
    for (int32_t c = 0; c < n; ++c) {
        int32_t sum = 0;
        for (int t = 0; t < 6; ++t) sum += half_sample_taps[t] * rows[t][c];
        v[c] = static_cast<int16_t>(sum);
    }
}

void double_luma_sums_c(const int16_t* v, int32_t n, uint8_t* out) {
    for (int32_t c = 0; c < n; ++c) {
        out[2 * c] = static_cast<uint8_t>(round_to_sample(v[c], 5));
        out[2 * c + 1] = static_cast<uint8_t>(round_to_sample(half_sample_at(v, c), 10));
    }
}

// The two-tap average (16, 16) in both directions: 256 times the sum of four
// samples at scale 1024, or 512 times the sum of two.
void double_chroma_rows_c(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out) {
    for (int32_t c = 0; c < n; ++c) {
        // With a and b the same row this returns the sample itself, as (7 + 7 + 1) >> 1 = 7, so
        // one formula serves even and odd output rows.
        out[2 * c] = static_cast<uint8_t>((a[c] + b[c] + 1) >> 1);
        out[2 * c + 1] = static_cast<uint8_t>((a[c] + a[c + 1] + b[c] + b[c + 1] + 2) >> 2);
    }
}

void halve_row_c(const uint8_t* p, int32_t n, int16_t* h) {
    for (int32_t j = 0; j < n; ++j) {
        int32_t sum = 0;
        for (int t = 0; t < 13; ++t) sum += halving_taps[t] * p[2 * j + t - 6];
        // A flat row of 100 sums to 6400 and is stored as 6400 - 8160 = -1760.
        h[j] = static_cast<int16_t>(sum + halving_sum_offset);
    }
}

void halve_row_in_place_c(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                          const uint8_t*) {
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = j0 + i;
        int32_t sum = 0;
        for (int t = 0; t < 13; ++t) {
            // For w = 8, j = 0 puts the first seven taps on row[0] and j = 3 the last six on
            // row[7], just as filled margins would.
            sum += halving_taps[t] * row[std::clamp(2 * j + t - 6, 0, w - 1)];
        }
        h[i] = static_cast<int16_t>(sum + halving_sum_offset);
    }
}

// Sums below 2^21 in magnitude (scale 4096).
void halve_rows_c(const int16_t* const rows[13], int32_t n, uint8_t* out) {
    for (int32_t c = 0; c < n; ++c) {
        int32_t sum = 0;
        for (int t = 0; t < 13; ++t) {
            // The offset comes off before the multiply: a flat -1760 counts as 6400 again, totals
            // 409600 over the taps, and rounds to 100.
            if (halving_taps[t] != 0) sum += halving_taps[t] * (rows[t][c] - halving_sum_offset);
        }
        out[c] = static_cast<uint8_t>(round_to_sample(sum, 12));
    }
}

dyadic_row_kernels choose_dyadic_row_kernels(uint32_t cpu_flags) {
    dyadic_row_kernels k{double_luma_row_c,    half_sample_rows_c, double_luma_sums_c,
                         double_chroma_rows_c, halve_row_c,        halve_rows_c,
                         nullptr};
#ifdef DSP_RESAMPLE_X86_KERNELS
    // Later blocks overwrite earlier ones, so the order must run from the narrowest instruction
    // set to the widest.
    if (cpu_flags & cpu_flag_sse41) {
        k = {double_luma_row_sse41,    half_sample_rows_sse41, double_luma_sums_sse41,
             double_chroma_rows_sse41, halve_row_sse41,        halve_rows_sse41,
             halve_row_in_place_sse41};
    }
    if (cpu_flags & cpu_flag_avx2) {
        k = {double_luma_row_avx2,    half_sample_rows_avx2, double_luma_sums_avx2,
             double_chroma_rows_avx2, halve_row_avx2,        halve_rows_avx2,
             halve_row_in_place_avx2};
    }
    // Only the two halving entries change here; the rest stay as the blocks above left them.
    if (cpu_flags & cpu_flag_avx512) {
        k.halve_rows = halve_rows_avx512;
        k.halve_row_in_place = halve_row_in_place_avx512;
    }
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
    if (cpu_flags & cpu_flag_neon) {
        k = {double_luma_row_neon,    half_sample_rows_neon, double_luma_sums_neon,
             double_chroma_rows_neon, halve_row_neon,        halve_rows_neon,
             nullptr};
    }
#endif
#if !defined(DSP_RESAMPLE_X86_KERNELS) && !defined(DSP_RESAMPLE_NEON_KERNELS)
    (void)cpu_flags;
#endif
    return k;
}

}  // namespace dsp_internal

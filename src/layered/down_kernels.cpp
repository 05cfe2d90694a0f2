#include "layered/down_kernels.h"

#include "core/cpu_features.h"
#ifdef DSP_RESAMPLE_X86_KERNELS
#include "layered/x86/down_kernels_x86.h"
#endif

namespace {

uint8_t clip_byte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The column sum modulo 2^16, as the 16-bit lanes of a vector compute it.
uint16_t column_sum(const uint8_t* const* rows, const int8_t* taps, int32_t pairs, uint16_t bias,
                    int32_t c) {
    uint32_t sum = bias;
    for (int32_t j = 0; j < 2 * pairs; ++j) {
        sum += static_cast<uint32_t>(int32_t{taps[j]} * rows[j][c]);
    }
    return static_cast<uint16_t>(sum);
}

// Arithmetic shift of the 32-bit sum: halves up, negative sums floored.
uint8_t rounded_row_output(uint32_t sum) { return clip_byte(static_cast<int32_t>(sum) >> 14); }

}  // namespace

void down_column_sums_c(const uint8_t* const* rows, const int8_t* taps, int32_t pairs, int16_t bias,
                        int32_t count, int16_t* out) {
    for (int32_t c = 0; c < count; ++c) {
        out[c] =
            static_cast<int16_t>(column_sum(rows, taps, pairs, static_cast<uint16_t>(bias), c));
    }
}

void down_column_round_c(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                         int32_t count, uint8_t* out) {
    for (int32_t c = 0; c < count; ++c) {
        const int16_t sum = static_cast<int16_t>(column_sum(rows, taps, pairs, 32, c));
        out[c] = clip_byte(sum >> 6);
    }
}

void down_halve_row_c(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                      int32_t count, uint8_t* out) {
    for (int32_t n = 0; n < count; ++n) {
        uint32_t sum = static_cast<uint32_t>(bias);
        const int16_t* at = src + 2 * n;
        for (int32_t j = 0; j < 2 * pairs; ++j) {
            sum += static_cast<uint32_t>(int32_t{taps[j]} * at[j]);
        }
        out[n] = rounded_row_output(sum);
    }
}

void down_filter_row_c(const int16_t* src, const int32_t* first, const int32_t* phase,
                       const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                       uint8_t* out) {
    for (int32_t n = 0; n < count; ++n) {
        uint32_t sum = static_cast<uint32_t>(bias);
        const int16_t* kernel = taps[phase[n]];
        const int16_t* at = src + first[n];
        for (int32_t j = 0; j < down_row_taps; ++j) {
            sum += static_cast<uint32_t>(int32_t{kernel[j]} * at[j]);
        }
        out[n] = rounded_row_output(sum);
    }
}

down_kernels choose_down_kernels(uint32_t cpu_flags) {
    down_kernels k{down_column_sums_c, down_column_round_c, down_halve_row_c, down_filter_row_c,
                   false};
#ifdef DSP_RESAMPLE_X86_KERNELS
    if (cpu_flags & cpu_flag_sse41) {
        k = {down_column_sums_sse41, down_column_round_sse41, down_halve_row_sse41,
             down_filter_row_sse41, true};
    }
    if (cpu_flags & cpu_flag_avx2) {
        k = {down_column_sums_avx2, down_column_round_avx2, down_halve_row_avx2,
             down_filter_row_avx2, true};
    }
#else
    (void)cpu_flags;
#endif
    return k;
}

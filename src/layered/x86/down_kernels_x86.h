// x86 variants of the reduction's row kernels (down_kernels.h). Each has the
// contract of its scalar reference; it runs only where the chooser saw the
// feature it is compiled for.
#pragma once

#include <cstdint>

#include "layered/down_kernels.h"

namespace dsp_internal {

// Declares, per instruction set, column passes that combine 2 * pairs byte rows into one row, and
// row passes that turn 16-bit samples into bytes. The column sums come out as int16_t, the row
// passes' input type, so the two can chain. SSE4.1 and AVX2 offer the same five signatures;
// AVX-512 has only the first three here.
void down_column_sums_sse41(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                            int16_t bias, int32_t count, int16_t* out);
// Adds 32 and shifts right by 6 before clipping to 0 ... 255, so taps summing to 64 keep a flat
// area: (100 * 64 + 32) >> 6 is 100.
void down_column_round_sse41(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                             int32_t count, uint8_t* out);
// Output n weighs samples 2n ... 2n + 2 * pairs - 1, so 16 outputs with 4 pairs need 38 samples in
// `src`.
void down_halve_row_sse41(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                          int32_t count, uint8_t* out);
void down_filter_row_sse41(const int16_t* src, const int32_t* first, const int32_t* phase,
                           const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                           uint8_t* out);

void down_filter_groups_sse41(const int16_t* src, const down_row_group* groups,
                              const int32_t* first, const int32_t* phase,
                              const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                              uint8_t* out);

void down_column_sums_avx2(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                           int16_t bias, int32_t count, int16_t* out);
void down_column_round_avx2(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                            int32_t count, uint8_t* out);
void down_halve_row_avx2(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                         int32_t count, uint8_t* out);
void down_filter_row_avx2(const int16_t* src, const int32_t* first, const int32_t* phase,
                          const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                          uint8_t* out);
void down_filter_groups_avx2(const int16_t* src, const down_row_group* groups, const int32_t* first,
                             const int32_t* phase, const int16_t (*taps)[down_row_taps],
                             int32_t bias, int32_t count, uint8_t* out);

// `pairs` must not exceed down_max_pairs, which sizes the kernel's weight array; a count of 0 or
// less returns before any row is read.
void down_column_sums_avx512(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                             int16_t bias, int32_t count, int16_t* out);
void down_column_round_avx512(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                              int32_t count, uint8_t* out);
void down_halve_row_avx512(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                           int32_t count, uint8_t* out);

}  // namespace dsp_internal

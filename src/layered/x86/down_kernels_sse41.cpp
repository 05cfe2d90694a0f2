// SSE4.1 row kernels of the strip-wise reduction: the shared bodies (simd/down_kernels_body.h) on
// the SSE4.1 vocabulary.
#include "simd/vec128_sse41.h"
// The bodies after the vocabulary they are written in.
#include "layered/simd/down_kernels_body.h"
#include "layered/x86/down_kernels_x86.h"

namespace dsp_internal {

// Entry points that bind the shared bodies to SSE4.1 under names other files can link to. Each
// forwards its arguments unchanged and adds no check, so the body alone decides how count, pairs
// and short tails are handled.
void down_column_sums_sse41(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                            int16_t bias, int32_t count, int16_t* out) {
    down_column_sums_body(rows, taps, pairs, bias, count, out);
}

// Takes no bias, unlike the other four: the rounding term is part of the kernel, not the caller's
// choice.
void down_column_round_sse41(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                             int32_t count, uint8_t* out) {
    down_column_round_body(rows, taps, pairs, count, out);
}

void down_halve_row_sse41(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                          int32_t count, uint8_t* out) {
    down_halve_row_body(src, taps, pairs, bias, count, out);
}

// `taps` points at whole rows of down_row_taps coefficients, so stepping it by one moves a full
// row.
void down_filter_row_sse41(const int16_t* src, const int32_t* first, const int32_t* phase,
                           const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                           uint8_t* out) {
    down_filter_row_body(src, first, phase, taps, bias, count, out);
}

void down_filter_groups_sse41(const int16_t* src, const down_row_group* groups,
                              const int32_t* first, const int32_t* phase,
                              const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                              uint8_t* out) {
    down_filter_groups_body(src, groups, first, phase, taps, bias, count, out);
}

}  // namespace dsp_internal

// SSE4.1 row kernels of the dyadic fast path: the shared bodies (simd/dyadic_rows_body.h) on the
// SSE4.1 vocabulary.
#include "simd/vec128_sse41.h"
// The bodies after the vocabulary they are written in.
#include "kernels/simd/dyadic_rows_body.h"
#include "kernels/x86/dyadic_rows_x86.h"

namespace dsp_internal {

void double_luma_row_sse41(const uint8_t* p, int32_t n, uint8_t* out) {
    double_luma_row_body<double_luma_row_c>(p, n, out);
}

void half_sample_rows_sse41(const uint8_t* const rows[6], int32_t n, int16_t* v) {
    half_sample_rows_body<half_sample_rows_c>(rows, n, v);
}

void double_luma_sums_sse41(const int16_t* v, int32_t n, uint8_t* out) {
    double_luma_sums_body<double_luma_sums_c>(v, n, out);
}

void double_chroma_rows_sse41(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out) {
    double_chroma_rows_body<double_chroma_rows_c>(a, b, n, out);
}

void halve_row_sse41(const uint8_t* p, int32_t n, int16_t* h) {
    halve_row_body<halve_row_c>(p, n, h);
}

void halve_row_in_place_sse41(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                              const uint8_t* ahead) {
    halve_row_in_place_body<halve_row_in_place_c>(row, w, j0, n, h, ahead);
}

void halve_rows_sse41(const int16_t* const rows[13], int32_t n, uint8_t* out) {
    halve_rows_body<halve_rows_c>(rows, n, out);
}

}  // namespace dsp_internal

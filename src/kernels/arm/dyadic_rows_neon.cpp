// NEON row kernels of the dyadic fast path: the shared bodies (simd/dyadic_rows_body.h) on the
// NEON vocabulary.
#include "simd/vec128_neon.h"
// The bodies after the vocabulary they are written in.
#include "kernels/arm/dyadic_rows_arm.h"
#include "kernels/simd/dyadic_rows_body.h"

namespace dsp_internal {

void double_luma_row_neon(const uint8_t* p, int32_t n, uint8_t* out) {
    double_luma_row_body<double_luma_row_c>(p, n, out);
}

void half_sample_rows_neon(const uint8_t* const rows[6], int32_t n, int16_t* v) {
    half_sample_rows_body<half_sample_rows_c>(rows, n, v);
}

void double_luma_sums_neon(const int16_t* v, int32_t n, uint8_t* out) {
    double_luma_sums_body<double_luma_sums_c>(v, n, out);
}

void double_chroma_rows_neon(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out) {
    double_chroma_rows_body<double_chroma_rows_c>(a, b, n, out);
}

void halve_row_neon(const uint8_t* p, int32_t n, int16_t* h) {
    halve_row_body<halve_row_c>(p, n, h);
}

void halve_rows_neon(const int16_t* const rows[13], int32_t n, uint8_t* out) {
    halve_rows_body<halve_rows_c>(rows, n, out);
}

}  // namespace dsp_internal

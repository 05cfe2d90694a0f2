// AVX2 row kernels of the dyadic fast path: the shared bodies
// (simd/dyadic_rows_body.h) on the AVX2 vocabulary, 32 columns per step, the
// rest through the SSE4.1 variants. double_luma_sums is written for 256-bit
// registers: it takes 16 columns per step (the body's luma_sums_odd) and
// interleaves the even and odd outputs within each 128-bit lane with one
// shuffle.
#include "simd/vec256_avx2.h"
// The bodies after the vocabulary they are written in.
#include "kernels/dyadic_rows.h"
#include "kernels/simd/dyadic_rows_body.h"
#include "kernels/x86/dyadic_rows_x86.h"

namespace dsp_internal {

void double_luma_row_avx2(const uint8_t* p, int32_t n, uint8_t* out) {
    double_luma_row_body<double_luma_row_sse41>(p, n, out);
}

void half_sample_rows_avx2(const uint8_t* const rows[6], int32_t n, int16_t* v) {
    half_sample_rows_body<half_sample_rows_sse41>(rows, n, v);
}

void double_luma_sums_avx2(const int16_t* v, int32_t n, uint8_t* out) {
    // After the pack each half holds 8 even then 8 odd samples of its
    // columns; the shuffle interleaves them within the half.
    const __m256i interleave =
        _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3,
                         11, 4, 12, 5, 13, 6, 14, 7, 15);
    const __m256i sixteen = _mm256_set1_epi16(16);
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        const __m256i even = _mm256_srai_epi16(_mm256_add_epi16(load(v + c), sixteen), 5);
        const __m256i packed = _mm256_packus_epi16(even, luma_sums_odd(v + c));
        store(out + 2 * c, _mm256_shuffle_epi8(packed, interleave));
    }
    double_luma_sums_sse41(v + c, n - c, out + 2 * c);
}

void double_chroma_rows_avx2(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out) {
    double_chroma_rows_body<double_chroma_rows_sse41>(a, b, n, out);
}

void halve_row_avx2(const uint8_t* p, int32_t n, int16_t* h) {
    halve_row_body<halve_row_sse41>(p, n, h);
}

void halve_row_in_place_avx2(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                             const uint8_t* ahead) {
    halve_row_in_place_body<halve_row_in_place_sse41>(row, w, j0, n, h, ahead);
}

void halve_rows_avx2(const int16_t* const rows[13], int32_t n, uint8_t* out) {
    halve_rows_body<halve_rows_sse41>(rows, n, out);
}

}  // namespace dsp_internal

// x86 variants of the dyadic row kernels (dyadic_rows.h). Each has the
// contract of its scalar reference; it runs only where the chooser saw the
// feature it is compiled for.
#pragma once

#include <cstdint>

namespace dsp_internal {

void double_luma_row_sse41(const uint8_t* p, int32_t n, uint8_t* out);
void half_sample_rows_sse41(const uint8_t* const rows[6], int32_t n, int16_t* v);
void double_luma_sums_sse41(const int16_t* v, int32_t n, uint8_t* out);
void double_chroma_rows_sse41(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out);
void halve_row_sse41(const uint8_t* p, int32_t n, int16_t* h);
void halve_row_in_place_sse41(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                              const uint8_t* ahead);
void halve_rows_sse41(const int16_t* const rows[13], int32_t n, uint8_t* out);

void double_luma_row_avx2(const uint8_t* p, int32_t n, uint8_t* out);
void half_sample_rows_avx2(const uint8_t* const rows[6], int32_t n, int16_t* v);
void double_luma_sums_avx2(const int16_t* v, int32_t n, uint8_t* out);
void double_chroma_rows_avx2(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out);
void halve_row_avx2(const uint8_t* p, int32_t n, int16_t* h);
void halve_row_in_place_avx2(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                             const uint8_t* ahead);
void halve_rows_avx2(const int16_t* const rows[13], int32_t n, uint8_t* out);

void halve_row_in_place_avx512(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                               const uint8_t* ahead);
void halve_rows_avx512(const int16_t* const rows[13], int32_t n, uint8_t* out);

}  // namespace dsp_internal

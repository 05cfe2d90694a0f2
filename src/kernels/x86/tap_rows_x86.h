// x86 variants of the enlargers' row kernels (tap_rows.h). Each has the
// contract of its scalar reference; it runs only where the chooser saw the
// feature it is compiled for.
#pragma once

#include <cstdint>

#include "kernels/tap_rows.h"

namespace dsp_internal {

void lanczos_rows_sse41(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out);
void sixtap_rows_sse41(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out);
void lanczos_row_sse41(const uint8_t* p, const tap_plan& plan, uint8_t* out);
void sixtap_row_sse41(const int16_t* p, const tap_plan& plan, uint8_t* out);

void lanczos_rows_avx2(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out);
void sixtap_rows_avx2(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out);
void lanczos_row_avx2(const uint8_t* p, const tap_plan& plan, uint8_t* out);
void sixtap_row_avx2(const int16_t* p, const tap_plan& plan, uint8_t* out);

void lanczos_rows_avx512(const uint8_t* const rows[6], const int16_t w[6], int32_t n,
                         uint8_t* out);
void sixtap_rows_avx512(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out);
void lanczos_row_avx512(const uint8_t* p, const tap_plan& plan, uint8_t* out);
void sixtap_row_avx512(const int16_t* p, const tap_plan& plan, uint8_t* out);

}  // namespace dsp_internal

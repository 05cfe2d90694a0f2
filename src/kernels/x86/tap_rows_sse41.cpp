// SSE4.1 row kernels of the any-ratio enlargers: the shared bodies (simd/tap_columns_body.h,
// simd/tap_rows_body.h) on the SSE4.1 vocabulary.
#include "simd/vec128_sse41.h"
// The bodies after the vocabulary they are written in.
#include "kernels/simd/tap_columns_body.h"
#include "kernels/simd/tap_rows_body.h"
#include "kernels/x86/tap_rows_x86.h"

namespace dsp_internal {

void lanczos_rows_sse41(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out) {
    lanczos_rows_body<lanczos_rows_c>(rows, w, n, out);
}

void sixtap_rows_sse41(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out) {
    sixtap_rows_body<sixtap_rows_c>(rows, w, n, out);
}

void lanczos_row_sse41(const uint8_t* p, const tap_plan& plan, uint8_t* out) {
    lanczos_row_body(p, plan, out);
}

void sixtap_row_sse41(const int16_t* p, const tap_plan& plan, uint8_t* out) {
    sixtap_row_body(p, plan, out);
}

}  // namespace dsp_internal

// NEON row kernels of the enlarger: the shared bodies (simd/up_kernels_body.h) on the
// NEON vocabulary.
#include "simd/vec128_neon.h"
// The bodies after the vocabulary they are written in.
#include "layered/arm/up_kernels_arm.h"
#include "layered/simd/up_h_kernels_body.h"
#include "layered/simd/up_kernels_body.h"

namespace dsp_internal {

// No output count is passed, so the number of outputs can only come from the table; row must cover
// the samples that the table refers to.
void up_h_luma_neon(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    up_h_luma_body(row, table, bias, out);
}

void up_h_chroma_neon(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    up_h_chroma_body(row, table, bias, out);
}

// The scalar up_v_luma_c goes in as a template argument, so the body knows it at compile time; its
// signature must change together with the body's use of it.
void up_v_luma_neon(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                    const int16_t* taps, uint8_t* out, int32_t count) {
    up_v_luma_body<up_v_luma_c>(r0, r1, r2, r3, taps, out, count);
}

void up_v_chroma_neon(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                      int32_t count) {
    up_v_chroma_body<up_v_chroma_c>(r0, r1, taps, out, count);
}

// Takes bytes and no taps, unlike the kernels above that are given their weights: what it computes
// is fixed in the shared body.
void up_mid_luma_neon(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                      uint8_t* out, int32_t count) {
    up_mid_luma_body<up_mid_luma_c>(a, b, c, d, out, count);
}

void up_mid_chroma_neon(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    up_mid_chroma_body<up_mid_chroma_c>(a, b, out, count);
}

}  // namespace dsp_internal

// x86 variants of the enlarger's row kernels (up_kernels.h). Each has the
// contract of its scalar reference; it runs only where the chooser saw the
// feature it is compiled for.
#pragma once

#include <cstdint>

#include "layered/up_kernels.h"

namespace dsp_internal {

// Horizontal kernels turn bytes into biased 16-bit rows, the form the vertical kernels weigh,
// shift and clip back to bytes; the mid kernels blend byte rows directly. AVX-512 leaves its tails
// to AVX2, and SSE4.1 its vertical and mid tails to scalar code, so results must match bit for bit
// or a row would change where its tail begins.
void up_h_luma_sse41(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);
void up_h_chroma_sse41(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);
// Shifts the weighted sum right by 10 without adding a rounding term, so any rounding must already
// be in the rows.
void up_v_luma_sse41(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                     const int16_t* taps, uint8_t* out, int32_t count);
void up_v_chroma_sse41(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                       int32_t count);
// Computes (19 * (b + c) - 3 * (a + d) + 16) >> 5, clipped: b = c = 255 with a = d = 0 gives 303,
// stored as 255.
void up_mid_luma_sse41(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                       uint8_t* out, int32_t count);
void up_mid_chroma_sse41(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count);

// Must accept as few as one group, since the AVX-512 version passes on one to three.
void up_h_luma_avx2(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);
void up_h_chroma_avx2(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);
void up_v_luma_avx2(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                    const int16_t* taps, uint8_t* out, int32_t count);
void up_v_chroma_avx2(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                      int32_t count);
void up_mid_luma_avx2(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                      uint8_t* out, int32_t count);
void up_mid_chroma_avx2(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count);

// Of 10 groups, 8 go in two steps and 2 to AVX2, with ctrl and taps advanced 256 bytes.
void up_h_luma_avx512(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);
void up_h_chroma_avx512(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);
void up_v_luma_avx512(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                      const int16_t* taps, uint8_t* out, int32_t count);
void up_v_chroma_avx512(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                        int32_t count);
void up_mid_luma_avx512(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                        uint8_t* out, int32_t count);
// Rounds halves up: 10 and 13 give 12.
void up_mid_chroma_avx512(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count);

}  // namespace dsp_internal

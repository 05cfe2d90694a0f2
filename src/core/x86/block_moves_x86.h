// x86 variants of the block-move row kernels (block_moves.h). Each has the
// contract of its scalar reference; it runs only where the chooser saw the
// feature it is compiled for.
#pragma once

#include <cstdint>

namespace dsp_internal {

void widen_row_sse41(const uint8_t* src, int32_t* dst, int32_t count);
void narrow_row_sse41(const int32_t* src, uint8_t* dst, int32_t count);

void widen_row_avx2(const uint8_t* src, int32_t* dst, int32_t count);
void narrow_row_avx2(const int32_t* src, uint8_t* dst, int32_t count);

}  // namespace dsp_internal

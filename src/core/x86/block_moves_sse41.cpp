// SSE4.1 row kernels of the block moves: the shared bodies on the SSE4.1
// vocabulary.
#include "simd/vec128_sse41.h"
// The bodies after the vocabulary they are written in.
#include "core/simd/block_moves_body.h"
#include "core/x86/block_moves_x86.h"

namespace dsp_internal {

void widen_row_sse41(const uint8_t* src, int32_t* dst, int32_t count) {
    widen_row_body(src, dst, count);
}

void narrow_row_sse41(const int32_t* src, uint8_t* dst, int32_t count) {
    narrow_row_body(src, dst, count);
}

}  // namespace dsp_internal

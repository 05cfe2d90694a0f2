// NEON row kernels of the block moves: the shared bodies on the NEON
// vocabulary.
#include "simd/vec128_neon.h"
// The bodies after the vocabulary they are written in.
#include "core/arm/block_moves_arm.h"
#include "core/simd/block_moves_body.h"

namespace dsp_internal {

void widen_row_neon(const uint8_t* src, int32_t* dst, int32_t count) {
    widen_row_body(src, dst, count);
}

void narrow_row_neon(const int32_t* src, uint8_t* dst, int32_t count) {
    narrow_row_body(src, dst, count);
}

}  // namespace dsp_internal

// The block moves' row kernels written once over the 128-bit vocabulary
// (src/simd/vec128_*.h), which the including file has included first for its
// instruction set: 16 samples per step, the tail through the scalar
// reference. Internal linkage, like the vocabulary.
#pragma once

#include <cstdint>

#include "core/block_moves.h"

namespace dsp_internal {

namespace {

inline void widen_row_body(const uint8_t* src, int32_t* dst, int32_t count) {
    const vec z = zero();
    int32_t c = 0;
    for (; c + 16 <= count; c += 16) {
        // Interleaving with zero bytes, then zero words, widens without sign.
        const vec bytes = load(src + c);
        const vec low = interleave_low_u8(bytes, z);
        const vec high = interleave_high_u8(bytes, z);
        store(dst + c, interleave_low_s16(low, z));
        store(dst + c + 4, interleave_high_s16(low, z));
        store(dst + c + 8, interleave_low_s16(high, z));
        store(dst + c + 12, interleave_high_s16(high, z));
    }
    widen_row_c(src + c, dst + c, count - c);
}

inline void narrow_row_body(const int32_t* src, uint8_t* dst, int32_t count) {
    // Masking to the low byte first leaves values 0 ... 255, which both
    // saturating narrowings pass through unchanged.
    const vec low_byte = splat_s32(0xff);
    int32_t c = 0;
    for (; c + 16 <= count; c += 16) {
        const vec a = and_bits(load(src + c), low_byte);
        const vec b = and_bits(load(src + c + 4), low_byte);
        const vec d = and_bits(load(src + c + 8), low_byte);
        const vec e = and_bits(load(src + c + 12), low_byte);
        store(dst + c, narrow_s16_to_u8(narrow_s32_to_u16(a, b), narrow_s32_to_u16(d, e)));
    }
    narrow_row_c(src + c, dst + c, count - c);
}

}  // namespace

}  // namespace dsp_internal

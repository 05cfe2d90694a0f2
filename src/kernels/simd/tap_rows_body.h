// The any-ratio enlargers' row passes written once over a 128-bit vector
// vocabulary (src/simd/vec128_*.h), which the including file has included
// first for its instruction set: 16 outputs per step, the tail through the
// scalar reference. Each output's taps are gathered from the input line with
// shuffle_u8, per block of four outputs as the plan's pattern says, then
// weighed with mul_add_s16. The column passes are in tap_columns_body.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/simd/tap_block_layout.h"
#include "kernels/tap_rows.h"

namespace dsp_internal {

namespace {

// The sums of the four outputs of block b: for each tap pair, 16 bytes at
// the block's base + 2p, shuffled into the outputs' sample pairs and
// weighed. `Element` is the line's sample type.
template <typename Element>
vec block_sums(const Element* p, const block_layout& plan, int32_t b) {
    const vec pattern = load(plan.pattern + 16 * b);
    const Element* in = p + plan.base[b];
    vec sum = zero();
    for (int32_t q = 0; q < 3; ++q) {
        const vec samples = shuffle_u8(load(in + 2 * q), pattern);
        sum = add_s32(sum, mul_add_s16(samples, load(plan.pair_weight[q] + 8 * b)));
    }
    return sum;
}

inline void lanczos_row_body(const uint8_t* p, const tap_plan& whole_plan, uint8_t* out) {
    const block_layout plan = layout_of(whole_plan);
    int32_t b = 0;
    for (; b + 4 <= whole_plan.blocks; b += 4) {
        vec s[4];
        for (int32_t q = 0; q < 4; ++q) s[q] = shift_right_s32(block_sums(p, plan, b + q), 12);
        store(out + b * tap_block,
              narrow_s16_to_u8(narrow_s32_to_s16(s[0], s[1]), narrow_s32_to_s16(s[2], s[3])));
    }
    lanczos_row_from_c(p, whole_plan, b * tap_block, out);
}

inline void sixtap_row_body(const int16_t* p, const tap_plan& whole_plan, uint8_t* out) {
    const block_layout plan = layout_of(whole_plan);
    const vec rounding = splat_s32(1025);
    int32_t b = 0;
    for (; b + 4 <= whole_plan.blocks; b += 4) {
        vec s[4];
        for (int32_t q = 0; q < 4; ++q) {
            s[q] = shift_right_s32(add_s32(block_sums(p, plan, b + q), rounding), 11);
        }
        // Values past the 16-bit range saturate to it and then clip like the
        // reference's clip.
        store(out + b * tap_block,
              narrow_s16_to_u8(narrow_s32_to_s16(s[0], s[1]), narrow_s32_to_s16(s[2], s[3])));
    }
    sixtap_row_from_c(p, whole_plan, b * tap_block, out);
}

}  // namespace

}  // namespace dsp_internal

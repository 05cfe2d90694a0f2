// The any-ratio enlargers' row kernels written once over the 128-bit
// vocabulary (src/simd/vec128_*.h), which the including file has included
// first for its instruction set: 16 columns or outputs per step, the tail
// through the scalar reference.
//
// Column passes weigh whole rows, so the same two weights multiply every
// column: mul_add_s16 on 16-bit sample pairs (Lanczos-3, exact for any int16
// weights) or mul_add_u8_s8 on byte pairs (six-tap, whose weights fit a
// signed byte and whose sums fit 16 bits by contract). Row passes gather
// each output's taps from the input line with shuffle_u8, per block of four
// outputs as the plan's pattern says, then weigh them with mul_add_s16.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/tap_rows.h"

namespace {

// Sum of w * rows at eight columns for one pair of rows, samples widened to
// 16 bits: mul_add_s16 adds the two products exactly.
inline void weigh_pair(const uint8_t* x, const uint8_t* y, vec taps, vec& lo, vec& hi) {
    const vec a = interleave_low_u8(load_low8(x), zero());
    const vec b = interleave_low_u8(load_low8(y), zero());
    lo = add_s32(lo, mul_add_s16(interleave_low_s16(a, b), taps));
    hi = add_s32(hi, mul_add_s16(interleave_high_s16(a, b), taps));
}

// Eight columns of the Lanczos-3 column pass, shifted and narrowed.
inline vec lanczos_columns(const uint8_t* const rows[6], const vec taps[3], int32_t c) {
    vec lo = zero(), hi = zero();
    for (int p = 0; p < 3; ++p) weigh_pair(rows[2 * p] + c, rows[2 * p + 1] + c, taps[p], lo, hi);
    // At most 6 * 255 * 2^15 / 4096 in magnitude after the shift: the
    // signed narrowing keeps it, the unsigned one after it clips it.
    return narrow_s32_to_s16(shift_right_s32(lo, 12), shift_right_s32(hi, 12));
}

inline void lanczos_rows_body(const uint8_t* const rows[6], const int16_t w[6], int32_t n,
                              uint8_t* out) {
    const vec taps[3] = {word_taps(w[0], w[1]), word_taps(w[2], w[3]), word_taps(w[4], w[5])};
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        store(out + c,
              narrow_s16_to_u8(lanczos_columns(rows, taps, c), lanczos_columns(rows, taps, c + 8)));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    lanczos_rows_c(rest, w, n - c, out + c);
}

inline void sixtap_rows_body(const uint8_t* const rows[6], const int16_t w[6], int32_t n,
                             int16_t* out) {
    const vec taps[3] = {byte_taps(w[0], w[1]), byte_taps(w[2], w[3]), byte_taps(w[4], w[5])};
    const vec one = splat_s16(1);
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        vec lo = one, hi = one;
        for (int p = 0; p < 3; ++p) {
            const vec x = load(rows[2 * p] + c), y = load(rows[2 * p + 1] + c);
            lo = add_s16(lo, mul_add_u8_s8(interleave_low_u8(x, y), taps[p]));
            hi = add_s16(hi, mul_add_u8_s8(interleave_high_u8(x, y), taps[p]));
        }
        // Arithmetic shift: floors odd negative sums as the reference does.
        store(out + c, shift_right_s16(lo, 1));
        store(out + c + 8, shift_right_s16(hi, 1));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    sixtap_rows_c(rest, w, n - c, out + c);
}

// The plan's block layout in locals, so the loops read no plan fields.
struct block_layout {
    const int32_t* base;
    const uint8_t* pattern;
    const int16_t* pair_weight[3];
};

inline block_layout layout_of(const tap_plan& plan) {
    const int16_t* w = plan.pair_weight;
    const ptrdiff_t pair_stride = ptrdiff_t{plan.blocks} * 8;
    return {plan.base, plan.pattern, {w, w + pair_stride, w + 2 * pair_stride}};
}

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

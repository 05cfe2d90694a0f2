// The any-ratio enlargers' column passes written once over a vector
// vocabulary (src/simd/vec*_*.h), which the including file has included first
// for its instruction set: vec_bytes columns per step, the tail through
// `tail`, the next narrower variant of the same kernel, down to the scalar
// reference.
//
// Column passes weigh whole rows, so the same two weights multiply every
// column: mul_add_s16 on 16-bit sample pairs (Lanczos-3, exact for any int16
// weights) or mul_add_u8_s8 on byte pairs (six-tap, whose weights fit a
// signed byte and whose sums fit 16 bits by contract).
#pragma once

#include <cstdint>

#include "kernels/tap_rows.h"

namespace dsp_internal {

namespace {

// Sum of w * rows at vec_bytes / 2 columns for one pair of rows, samples
// widened to 16 bits: mul_add_s16 adds the two products exactly.
inline void weigh_pair(const uint8_t* x, const uint8_t* y, vec taps, vec& lo, vec& hi) {
    const vec a = load_widen_u8(x);
    const vec b = load_widen_u8(y);
    lo = add_s32(lo, mul_add_s16(interleave_low_s16(a, b), taps));
    hi = add_s32(hi, mul_add_s16(interleave_high_s16(a, b), taps));
}

// vec_bytes / 2 columns of the Lanczos-3 column pass, shifted and narrowed
// (the in-block interleaves and narrowing cancel out).
inline vec lanczos_columns(const uint8_t* const rows[6], const vec taps[3], int32_t c) {
    vec lo = zero(), hi = zero();
    for (int p = 0; p < 3; ++p) weigh_pair(rows[2 * p] + c, rows[2 * p + 1] + c, taps[p], lo, hi);
    // At most 6 * 255 * 2^15 / 4096 in magnitude after the shift: the
    // signed narrowing keeps it, the unsigned one after it clips it.
    return narrow_s32_to_s16(shift_right_s32(lo, 12), shift_right_s32(hi, 12));
}

template <auto tail>
void lanczos_rows_body(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out) {
    const vec taps[3] = {word_taps(w[0], w[1]), word_taps(w[2], w[3]), word_taps(w[4], w[5])};
    int32_t c = 0;
    for (; c + vec_bytes <= n; c += vec_bytes) {
        store(out + c, narrow_s16_to_u8_in_order(lanczos_columns(rows, taps, c),
                                                 lanczos_columns(rows, taps, c + vec_bytes / 2)));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    tail(rest, w, n - c, out + c);
}

template <auto tail>
void sixtap_rows_body(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out) {
    const vec taps[3] = {byte_taps(w[0], w[1]), byte_taps(w[2], w[3]), byte_taps(w[4], w[5])};
    const vec one = splat_s16(1);
    int32_t c = 0;
    for (; c + vec_bytes <= n; c += vec_bytes) {
        vec lo = one, hi = one;
        for (int p = 0; p < 3; ++p) {
            const vec x = load(rows[2 * p] + c), y = load(rows[2 * p + 1] + c);
            lo = add_s16(lo, mul_add_u8_s8(interleave_low_u8(x, y), taps[p]));
            hi = add_s16(hi, mul_add_u8_s8(interleave_high_u8(x, y), taps[p]));
        }
        // Arithmetic shift: floors odd negative sums as the reference does.
        store_halves_s16(out + c, shift_right_s16(lo, 1), shift_right_s16(hi, 1));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    tail(rest, w, n - c, out + c);
}

}  // namespace

}  // namespace dsp_internal

// The enlarger's row kernels written once over a vector vocabulary
// (src/simd/vec*_*.h), which the including file has included first for its
// instruction set: vec_bytes samples per step vertically (the horizontal
// bodies, for 128-bit vocabularies only, are in up_h_kernels_body.h). A vertical
// body's tail goes to `tail`, the next narrower variant of the same kernel,
// down to the scalar reference.
//
// Exactness: mul_add_u8_s8 never saturates because the taps of an output sum
// to at most 127 in absolute value (127 * 255 < 32767); the 16-bit additions
// after it stay in range for the same reason. mul_add_s16 forms exact 32-bit
// products and pair sums of 16-bit values. The saturating narrowings clip to
// 0 ... 255 exactly as the references do.
#pragma once

#include <cstdint>

#include "layered/up_kernels.h"

namespace dsp_internal {

namespace {

// Eight vertical sums of two row pairs, shifted and narrowed to 16 bits.
inline vec up_vertical_eight(vec a, vec b, vec c, vec d, vec t01, vec t23) {
    const vec low = add_s32(mul_add_s16(interleave_low_s16(a, b), t01),
                            mul_add_s16(interleave_low_s16(c, d), t23));
    const vec high = add_s32(mul_add_s16(interleave_high_s16(a, b), t01),
                             mul_add_s16(interleave_high_s16(c, d), t23));
    return narrow_s32_to_s16(shift_right_s32(low, 10), shift_right_s32(high, 10));
}

inline vec up_vertical_eight2(vec a, vec b, vec t01) {
    const vec low = mul_add_s16(interleave_low_s16(a, b), t01);
    const vec high = mul_add_s16(interleave_high_s16(a, b), t01);
    return narrow_s32_to_s16(shift_right_s32(low, 10), shift_right_s32(high, 10));
}

template <auto tail>
void up_v_luma_body(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                    const int16_t* taps, uint8_t* out, int32_t count) {
    const vec t01 = word_taps(taps[0], taps[1]);
    const vec t23 = word_taps(taps[2], taps[3]);
    constexpr int32_t half = vec_bytes / 2;
    int32_t c = 0;
    for (; c + vec_bytes <= count; c += vec_bytes) {
        const vec x = up_vertical_eight(load_shared(r0 + c), load_shared(r1 + c),
                                        load_shared(r2 + c), load_shared(r3 + c), t01, t23);
        const vec y =
            up_vertical_eight(load_shared(r0 + c + half), load_shared(r1 + c + half),
                              load_shared(r2 + c + half), load_shared(r3 + c + half), t01, t23);
        store(out + c, narrow_s16_to_u8_in_order(x, y));
    }
    tail(r0 + c, r1 + c, r2 + c, r3 + c, taps, out + c, count - c);
}

template <auto tail>
void up_v_chroma_body(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                      int32_t count) {
    const vec t01 = word_taps(taps[0], taps[1]);
    constexpr int32_t half = vec_bytes / 2;
    int32_t c = 0;
    for (; c + vec_bytes <= count; c += vec_bytes) {
        const vec x = up_vertical_eight2(load_shared(r0 + c), load_shared(r1 + c), t01);
        const vec y =
            up_vertical_eight2(load_shared(r0 + c + half), load_shared(r1 + c + half), t01);
        store(out + c, narrow_s16_to_u8_in_order(x, y));
    }
    tail(r0 + c, r1 + c, taps, out + c, count - c);
}

// The in-block interleaves and the in-block narrowing cancel out: the bytes
// come out in order.
template <auto tail>
void up_mid_luma_body(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                      uint8_t* out, int32_t count) {
    // Byte pairs (inner, outer) times (19, -3): 19 * inner - 3 * outer.
    const vec taps = byte_taps(19, -3);
    const vec round = splat_s16(16);
    int32_t i = 0;
    for (; i + vec_bytes <= count; i += vec_bytes) {
        const vec va = load_shared(a + i), vb = load_shared(b + i), vc = load_shared(c + i),
                  vd = load_shared(d + i);
        const vec low = add_s16(mul_add_u8_s8(interleave_low_u8(vb, va), taps),
                                mul_add_u8_s8(interleave_low_u8(vc, vd), taps));
        const vec high = add_s16(mul_add_u8_s8(interleave_high_u8(vb, va), taps),
                                 mul_add_u8_s8(interleave_high_u8(vc, vd), taps));
        store(out + i, narrow_s16_to_u8(shift_right_s16(add_s16(low, round), 5),
                                        shift_right_s16(add_s16(high, round), 5)));
    }
    tail(a + i, b + i, c + i, d + i, out + i, count - i);
}

template <auto tail>
void up_mid_chroma_body(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    int32_t i = 0;
    for (; i + vec_bytes <= count; i += vec_bytes) {
        store(out + i, average_u8(load(a + i), load(b + i)));
    }
    tail(a + i, b + i, out + i, count - i);
}

}  // namespace

}  // namespace dsp_internal

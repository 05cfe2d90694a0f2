// The dyadic fast path's row kernels written once over a vector vocabulary
// (src/simd/vec*_*.h), which the including file has included first for its
// instruction set: vec_bytes columns per step (half as many for the kernels
// on 16-bit sums), the tail through `tail`, the next narrower variant of the
// same kernel, down to the scalar reference.
//
// The 8-bit filters multiply unsigned samples by signed byte taps with
// mul_add_u8_s8, which adds adjacent products into 16 bits with saturation;
// no pair of taps used here can reach it (at most 255 * (26 + 19) = 11475),
// and every partial sum of a filter stays inside its full range, which fits
// 16 bits. Sums that need more than 16 bits are formed with mul_add_s16 in 32.
#pragma once

#include <algorithm>
#include <cstdint>

#include "kernels/dyadic_rows.h"

namespace dsp_internal {

namespace {

// half_sample_taps on byte pairs (x0, x1), (x2, x3), (x4, x5) given as the
// interleaved bytes of the six inputs; 16-bit sums.
inline vec half_sample_pairs(vec x01, vec x23, vec x45) {
    const vec s =
        add_s16(mul_add_u8_s8(x01, byte_taps(1, -5)), mul_add_u8_s8(x23, byte_taps(20, 20)));
    return add_s16(s, mul_add_u8_s8(x45, byte_taps(-5, 1)));
}

template <auto tail>
void double_luma_row_body(const uint8_t* p, int32_t n, uint8_t* out) {
    const vec sixteen = splat_s16(16);
    int32_t c = 0;
    for (; c + vec_bytes <= n; c += vec_bytes) {
        const vec m2 = load(p + c - 2), m1 = load(p + c - 1), p0 = load(p + c),
                  p1 = load(p + c + 1), p2 = load(p + c + 2), p3 = load(p + c + 3);
        const vec lo = half_sample_pairs(interleave_low_u8(m2, m1), interleave_low_u8(p0, p1),
                                         interleave_low_u8(p2, p3));
        const vec hi = half_sample_pairs(interleave_high_u8(m2, m1), interleave_high_u8(p0, p1),
                                         interleave_high_u8(p2, p3));
        // Arithmetic shifts floor the negative sums, which the unsigned
        // saturation of the narrowing then clips to 0.
        const vec odd = narrow_s16_to_u8(shift_right_s16(add_s16(lo, sixteen), 5),
                                         shift_right_s16(add_s16(hi, sixteen), 5));
        store_interleaved_u8(out + 2 * c, p0, odd);
    }
    tail(p + c, n - c, out + 2 * c);
}

template <auto tail>
void half_sample_rows_body(const uint8_t* const rows[6], int32_t n, int16_t* v) {
    int32_t c = 0;
    for (; c + vec_bytes <= n; c += vec_bytes) {
        vec r[6];
        for (int t = 0; t < 6; ++t) r[t] = load(rows[t] + c);
        const vec lo =
            half_sample_pairs(interleave_low_u8(r[0], r[1]), interleave_low_u8(r[2], r[3]),
                              interleave_low_u8(r[4], r[5]));
        const vec hi =
            half_sample_pairs(interleave_high_u8(r[0], r[1]), interleave_high_u8(r[2], r[3]),
                              interleave_high_u8(r[4], r[5]));
        store_halves_s16(v + c, lo, hi);
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    tail(rest, n - c, v + c);
}

// Eight odd outputs of double_luma_sums from v at column c: the pair sums of
// the symmetric taps stay within -5100 ... 21420 for the contract's range,
// and the rounding term rides along as a fourth "sample" with tap 1.
inline vec luma_sums_odd(const int16_t* v) {
    const vec a = add_s16(load(v), load(v + 1));
    const vec b = add_s16(load(v - 1), load(v + 2));
    const vec e = add_s16(load(v - 2), load(v + 3));
    const vec half = splat_s16(512);
    const vec ab = word_taps(20, -5), one = word_taps(1, 1);
    const vec lo = add_s32(mul_add_s16(interleave_low_s16(a, b), ab),
                           mul_add_s16(interleave_low_s16(e, half), one));
    const vec hi = add_s32(mul_add_s16(interleave_high_s16(a, b), ab),
                           mul_add_s16(interleave_high_s16(e, half), one));
    return narrow_s32_to_s16(shift_right_s32(lo, 10), shift_right_s32(hi, 10));
}

inline vec luma_sums_even(const int16_t* v) {
    return shift_right_s16(add_s16(load(v), splat_s16(16)), 5);
}

template <auto tail>
void double_luma_sums_body(const int16_t* v, int32_t n, uint8_t* out) {
    constexpr int32_t half = vec_bytes / 2;
    int32_t c = 0;
    for (; c + vec_bytes <= n; c += vec_bytes) {
        const vec even =
            narrow_s16_to_u8_in_order(luma_sums_even(v + c), luma_sums_even(v + c + half));
        const vec odd =
            narrow_s16_to_u8_in_order(luma_sums_odd(v + c), luma_sums_odd(v + c + half));
        store_interleaved_u8(out + 2 * c, even, odd);
    }
    tail(v + c, n - c, out + 2 * c);
}

template <auto tail>
void double_chroma_rows_body(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out) {
    const vec ones = byte_taps(1, 1);
    const vec two = splat_s16(2);
    int32_t c = 0;
    for (; c + vec_bytes <= n; c += vec_bytes) {
        const vec a0 = load(a + c), a1 = load(a + c + 1), b0 = load(b + c), b1 = load(b + c + 1);
        // average_u8 rounds halves up, as (x + y + 1) >> 1 does.
        const vec even = average_u8(a0, b0);
        const vec lo = add_s16(mul_add_u8_s8(interleave_low_u8(a0, a1), ones),
                               mul_add_u8_s8(interleave_low_u8(b0, b1), ones));
        const vec hi = add_s16(mul_add_u8_s8(interleave_high_u8(a0, a1), ones),
                               mul_add_u8_s8(interleave_high_u8(b0, b1), ones));
        const vec odd = narrow_s16_to_u8(shift_right_u16(add_s16(lo, two), 2),
                                         shift_right_u16(add_s16(hi, two), 2));
        store_interleaved_u8(out + 2 * c, even, odd);
    }
    tail(a + c, b + c, n - c, out + 2 * c);
}

// Output j pairs the taps (t, t + 1) on the bytes 2j - 6 + t, so one load
// per tap pair feeds eight outputs; the tap after the last (2j + 7) weighs
// 0 and only needs to be readable. Starting from the offset, every partial
// sum stays within -11730 ... 11730. mul_add_u8_s8 works on the adjacent
// bytes of each 16-bit lane, so the results of one load come out in order.
struct halving_row_taps {
    vec pair[7] = {byte_taps(2, 0),  byte_taps(-4, -3), byte_taps(5, 19), byte_taps(26, 19),
                   byte_taps(5, -3), byte_taps(-4, 0),  byte_taps(2, 0)};
    vec offset = splat_s16(static_cast<int16_t>(halving_sum_offset));
};

// The offset sums of vec_bytes / 2 outputs from first, the byte 2j - 6 of
// the first of them: reads first[0 ... vec_bytes + 11].
inline vec halve_step(const halving_row_taps& t, const uint8_t* first) {
    vec sum = t.offset;
    for (int m = 0; m < 7; ++m) sum = add_s16(sum, mul_add_u8_s8(load(first + 2 * m), t.pair[m]));
    return sum;
}

template <auto tail>
void halve_row_body(const uint8_t* p, int32_t n, int16_t* h) {
    const halving_row_taps t;
    int32_t j = 0;
    for (; j + vec_bytes / 2 <= n; j += vec_bytes / 2) store(h + j, halve_step(t, p + 2 * j - 6));
    tail(p + 2 * j, n - j, h + j);
}

// halve_row_body over a row of the plane itself (halve_row_in_place_c's
// contract). The steps whose bytes 2j - 6 ... 2j + vec_bytes + 5 lie in the
// row read it there. The few at its ends read a small buffer on the stack
// instead, filled with a few vector stores: the edge sample where the
// margins of a line would hold it, then the row's first or last bytes.
// Rows narrower than two vectors, or runs shorter than one step, go to
// `tail`. The row ahead is asked for once per 64 bytes as the steps go.
template <auto tail>
void halve_row_in_place_body(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                             const uint8_t* ahead) {
    constexpr int32_t step = vec_bytes / 2;
    if (w < 2 * vec_bytes || n < step) {
        tail(row, w, j0, n, h, ahead);
        return;
    }
    static_assert(vec_bytes >= 16, "the end buffers hold a step's bytes");
    const halving_row_taps t;
    const int32_t end = j0 + n;
    // The last output whose step reads no byte past the row.
    const int32_t last_inside = (w - vec_bytes - 6) / 2;
    if (ahead != nullptr) {
        __builtin_prefetch(ahead + std::max(0, 2 * j0 - 6));
        __builtin_prefetch(ahead + std::min(w - 1, 2 * end + 6));
    }
    int32_t j = j0;
    // Outputs 0 ... 2 read before the row. left[vec_bytes + k] stands for
    // row[k], k from -vec_bytes on; steps from 0 ... 2 read no further than
    // k = vec_bytes + 9, inside the row since it holds two vectors.
    uint8_t left[3 * vec_bytes];
    if (j < 3) {
        store(left, splat_u8(row[0]));
        store(left + vec_bytes, load(row));
        store(left + 2 * vec_bytes, load(row + vec_bytes));
        store(h, halve_step(t, left + vec_bytes + 2 * j - 6));
        j += step;
    }
    // A cache line's worth of steps per request for the row ahead.
    constexpr int32_t line_steps = 64 / vec_bytes;
    for (; j + line_steps * step <= end && j + (line_steps - 1) * step <= last_inside;
         j += line_steps * step) {
        if (ahead != nullptr) __builtin_prefetch(ahead + 2 * j);
        for (int32_t s = 0; s < line_steps; ++s) {
            const int32_t at = j + s * step;
            store(h + (at - j0), halve_step(t, row + 2 * at - 6));
        }
    }
    if (j >= end) return;
    // The rest, the last step moved back to end with the run (it repeats
    // outputs already made, which come out the same). right[k] stands for
    // row[w - 2 vec_bytes + k]: a step past last_inside starts at k >= 0
    // (vec_bytes >= 12), and with 2 end <= w + 1 reads no further than
    // k = 2 vec_bytes + 6.
    if (ahead != nullptr) {
        __builtin_prefetch(ahead + 2 * j);
        __builtin_prefetch(ahead + std::min(w - 1, 2 * j + 64));
    }
    uint8_t right[3 * vec_bytes];
    store(right, load(row + w - 2 * vec_bytes));
    store(right + vec_bytes, load(row + w - vec_bytes));
    store(right + 2 * vec_bytes, splat_u8(row[w - 1]));
    for (; j < end; j += step) {
        const int32_t at = std::min(j, end - step);
        const int32_t first = 2 * at - 6;
        // A step before output 3 comes up where the run starts there and
        // ends within two steps; it reads the left buffer, filled then.
        const uint8_t* bytes = at > last_inside ? right + (first - (w - 2 * vec_bytes))
                               : first < 0      ? left + vec_bytes + first
                                                : row + first;
        store(h + (at - j0), halve_step(t, bytes));
    }
}

// Eight columns of the vertical half-band filter, rounded and shifted to
// samples. The rows that share a tap are added first: two offset sums lie
// within -23460 ... 23460. The three mul_add_s16 pairs then give the taps'
// sum over the offset values, which falls short of the true sum by the
// offset times the taps' total of 64; the rounding term makes it up.
inline vec halve_columns(const int16_t* const rows[13], int32_t c) {
    const vec outer = add_s16(load(rows[0] + c), load(rows[12] + c));   // tap 2
    const vec second = add_s16(load(rows[2] + c), load(rows[10] + c));  // -4
    const vec third = add_s16(load(rows[3] + c), load(rows[9] + c));    // -3
    const vec fourth = add_s16(load(rows[4] + c), load(rows[8] + c));   // 5
    const vec inner = add_s16(load(rows[5] + c), load(rows[7] + c));    // 19
    const vec centre = load(rows[6] + c);                               // 26
    const vec a = word_taps(2, -4), b = word_taps(-3, 5), d = word_taps(19, 26);
    const vec rounding = splat_s32(2048 - 64 * halving_sum_offset);
    vec lo = add_s32(rounding, mul_add_s16(interleave_low_s16(outer, second), a));
    vec hi = add_s32(rounding, mul_add_s16(interleave_high_s16(outer, second), a));
    lo = add_s32(lo, mul_add_s16(interleave_low_s16(third, fourth), b));
    hi = add_s32(hi, mul_add_s16(interleave_high_s16(third, fourth), b));
    lo = add_s32(lo, mul_add_s16(interleave_low_s16(inner, centre), d));
    hi = add_s32(hi, mul_add_s16(interleave_high_s16(inner, centre), d));
    // Below 2^21 in magnitude: the shifted values fit 16 bits before the
    // clipping narrowing.
    return narrow_s32_to_s16(shift_right_s32(lo, 12), shift_right_s32(hi, 12));
}

template <auto tail>
void halve_rows_body(const int16_t* const rows[13], int32_t n, uint8_t* out) {
    int32_t c = 0;
    for (; c + vec_bytes <= n; c += vec_bytes) {
        store(out + c, narrow_s16_to_u8_in_order(halve_columns(rows, c),
                                                 halve_columns(rows, c + vec_bytes / 2)));
    }
    const int16_t* rest[13];
    for (int t = 0; t < 13; ++t) rest[t] = rows[t] + c;
    tail(rest, n - c, out + c);
}

}  // namespace

}  // namespace dsp_internal

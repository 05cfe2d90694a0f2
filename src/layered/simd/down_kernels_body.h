// The strip-wise reduction's row kernels written once over a 128-bit vector
// vocabulary (src/simd/vec128_*.h), which the including file has included
// first for its instruction set: 16 columns or 4 to 16 outputs per step,
// tails through the scalar references. The AVX2 variants
// (down_kernels_avx2.cpp) are written for 256-bit registers: the column sums
// keep fixed tap counts in registers and the row kernels serve held-shape
// runs, with the arithmetic of these bodies.
#pragma once

#include <cstdint>

#include "layered/down_kernels.h"

namespace dsp_internal {

namespace {

inline void down_pair_weights(const int8_t* taps, int32_t pairs, vec* weights) {
    for (int32_t q = 0; q < pairs; ++q) weights[q] = byte_taps(taps[2 * q], taps[2 * q + 1]);
}

// Sums of columns c ... c + 15: `low` holds columns 0-7, `high` 8-15.
inline void down_column_block(const uint8_t* const* rows, const vec* weights, int32_t pairs,
                              int32_t c, vec& low, vec& high) {
    for (int32_t q = 0; q < pairs; ++q) {
        const vec a = load(rows[2 * q] + c);
        const vec b = load(rows[2 * q + 1] + c);
        low = add_s16(low, mul_add_u8_s8(interleave_low_u8(a, b), weights[q]));
        high = add_s16(high, mul_add_u8_s8(interleave_high_u8(a, b), weights[q]));
    }
}

// Blocks of 16 columns for a pair count known at compile time (`fixed`; 0
// for the run-time `pairs`): the row pointers and weights are copied into
// locals first, so that they stay in registers (read through the caller's
// arrays they could alias the output, and would be read again for every
// block). store(c, low, high) writes block c's sums. Returns the first
// column it leaves.
template <int32_t fixed, typename Store>
int32_t down_pair_blocks_of(const uint8_t* const* rows, const vec* weights, int32_t pairs,
                            vec start, int32_t count, Store store) {
    constexpr int32_t slots = fixed > 0 ? fixed : down_max_pairs;
    const int32_t n = fixed > 0 ? fixed : pairs;
    const uint8_t* r[2 * slots];
    vec w[slots];
    for (int32_t j = 0; j < 2 * n; ++j) r[j] = rows[j];
    for (int32_t q = 0; q < n; ++q) w[q] = weights[q];
    int32_t c = 0;
    for (; c + 16 <= count; c += 16) {
        vec low = start;
        vec high = start;
        down_column_block(r, w, n, c, low, high);
        store(c, low, high);
    }
    return c;
}

// The blocks of 16 columns, through the fixed forms for the pair counts the
// reduction's kernels and the field prefilter plan to (3 to 6).
template <typename Store>
int32_t down_pair_blocks(const uint8_t* const* rows, const vec* weights, int32_t pairs, vec start,
                         int32_t count, Store store) {
    switch (pairs) {
        case 3: return down_pair_blocks_of<3>(rows, weights, pairs, start, count, store);
        case 4: return down_pair_blocks_of<4>(rows, weights, pairs, start, count, store);
        case 5: return down_pair_blocks_of<5>(rows, weights, pairs, start, count, store);
        case 6: return down_pair_blocks_of<6>(rows, weights, pairs, start, count, store);
        default: return down_pair_blocks_of<0>(rows, weights, pairs, start, count, store);
    }
}

template <typename Out, typename Kernel>
void down_column_tail(const uint8_t* const* rows, int32_t pairs, int32_t c, int32_t count, Out* out,
                      Kernel kernel) {
    if (c >= count) return;
    const uint8_t* shifted[2 * down_max_pairs];
    for (int32_t j = 0; j < 2 * pairs; ++j) shifted[j] = rows[j] + c;
    kernel(shifted, count - c, out + c);
}

// Four 32-bit results as four bytes, saturated to 0 ... 255.
inline void down_store_4_bytes(vec v, uint8_t* out) {
    const vec words = narrow_s32_to_s16(v, v);
    store_low4(out, narrow_s16_to_u8(words, words));
}

// Four vectors of four 32-bit results as 16 bytes in order.
inline void down_store_16_bytes(vec a, vec b, vec c, vec d, uint8_t* out) {
    store(out, narrow_s16_to_u8(narrow_s32_to_s16(a, b), narrow_s32_to_s16(c, d)));
}

inline void down_column_sums_body(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                                  int16_t bias, int32_t count, int16_t* out) {
    vec weights[down_max_pairs];
    down_pair_weights(taps, pairs, weights);
    const int32_t c = down_pair_blocks(rows, weights, pairs, splat_s16(bias), count,
                                       [out](int32_t at, vec low, vec high) {
                                           store_halves_s16(out + at, low, high);
                                       });
    down_column_tail(rows, pairs, c, count, out,
                     [&](const uint8_t* const* r, int32_t n, int16_t* o) {
                         down_column_sums_c(r, taps, pairs, bias, n, o);
                     });
}

inline void down_column_round_body(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                                   int32_t count, uint8_t* out) {
    vec weights[down_max_pairs];
    down_pair_weights(taps, pairs, weights);
    const int32_t c = down_pair_blocks(
        rows, weights, pairs, splat_s16(32), count, [out](int32_t at, vec low, vec high) {
            store(out + at, narrow_s16_to_u8(shift_right_s16(low, 6), shift_right_s16(high, 6)));
        });
    down_column_tail(rows, pairs, c, count, out,
                     [&](const uint8_t* const* r, int32_t n, uint8_t* o) {
                         down_column_round_c(r, taps, pairs, n, o);
                     });
}

inline void down_halve_row_body(const int16_t* src, const int16_t* taps, int32_t pairs,
                                int32_t bias, int32_t count, uint8_t* out) {
    vec weights[down_max_pairs];
    for (int32_t q = 0; q < pairs; ++q) weights[q] = word_taps(taps[2 * q], taps[2 * q + 1]);
    const vec start = splat_s32(bias);
    auto four = [&](int32_t n) {
        vec acc = start;
        for (int32_t q = 0; q < pairs; ++q) {
            acc = add_s32(acc, mul_add_s16(load(src + 2 * n + 2 * q), weights[q]));
        }
        return shift_right_s32(acc, 14);
    };
    int32_t n = 0;
    for (; n + 16 <= count; n += 16) {
        down_store_16_bytes(four(n), four(n + 4), four(n + 8), four(n + 12), out + n);
    }
    for (; n + 4 <= count; n += 4) down_store_4_bytes(four(n), out + n);
    if (n < count) down_halve_row_c(src + 2 * n, taps, pairs, bias, count - n, out + n);
}

inline void down_filter_row_body(const int16_t* src, const int32_t* first, const int32_t* phase,
                                 const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                                 uint8_t* out) {
    const vec start = splat_s32(bias);
    // Partial sums of one output: four 32-bit lanes over taps 0-15.
    auto products = [&](int32_t n) {
        const int16_t* at = src + first[n];
        const int16_t* kernel = taps[phase[n]];
        return add_s32(mul_add_s16(load(at), load(kernel)),
                       mul_add_s16(load(at + 8), load(kernel + 8)));
    };
    auto four = [&](int32_t n) {
        const vec sums = pair_add_s32(pair_add_s32(products(n), products(n + 1)),
                                      pair_add_s32(products(n + 2), products(n + 3)));
        return shift_right_s32(add_s32(sums, start), 14);
    };
    int32_t n = 0;
    for (; n + 16 <= count; n += 16) {
        down_store_16_bytes(four(n), four(n + 4), four(n + 8), four(n + 12), out + n);
    }
    for (; n + 4 <= count; n += 4) down_store_4_bytes(four(n), out + n);
    if (n < count) down_filter_row_c(src, first + n, phase + n, taps, bias, count - n, out + n);
}

inline void down_filter_groups_body(const int16_t* src, const down_row_group* groups,
                                    const int32_t* first, const int32_t* phase,
                                    const int16_t (*taps)[down_row_taps], int32_t bias,
                                    int32_t count, uint8_t* out) {
    const vec start = splat_s32(bias);
    // Half h of group g: per tap pair, one window, each output's two samples
    // shuffled into its 32-bit lane.
    auto four = [&](int32_t g, int32_t h) {
        const down_row_group& group = groups[g];
        const down_row_group& shape = groups[group.pattern];
        const vec select = load(shape.select + 16 * h);
        const int16_t* window = src + group.base[h];
        vec acc = start;
        for (int32_t q = 0; q < 6; ++q) {
            const vec samples = shuffle_u8(load(window + 2 * q), select);
            acc = add_s32(acc, mul_add_s16(samples, load(shape.taps[q] + 4 * h)));
        }
        return shift_right_s32(acc, 14);
    };
    int32_t n = 0;
    for (; n + 16 <= count; n += 16) {
        const int32_t g = n / 8;
        down_store_16_bytes(four(g, 0), four(g, 1), four(g + 1, 0), four(g + 1, 1), out + n);
    }
    for (; n + 8 <= count; n += 8) {
        const int32_t g = n / 8;
        down_store_4_bytes(four(g, 0), out + n);
        down_store_4_bytes(four(g, 1), out + n + 4);
    }
    if (n < count) down_filter_row_c(src, first + n, phase + n, taps, bias, count - n, out + n);
}

}  // namespace

}  // namespace dsp_internal

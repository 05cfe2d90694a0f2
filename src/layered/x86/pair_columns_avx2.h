// Column sums of sample pairs for files compiled with -mavx2 only: every
// function here has internal linkage, so no inline body crosses into code
// built for another instruction set.
//
// Two 8-bit rows are interleaved byte by byte and each pair of samples is
// multiplied by its pair of taps with vpmaddubsw (unsigned samples, signed
// taps); the pair contract keeps each such sum inside 16 bits.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "core/x86/unfolded_load.h"

namespace dsp_internal {
namespace {

// Each pair of taps as the 16-bit lanes vpmaddubsw takes.
inline void pair_weights(const int8_t* taps, int32_t pairs, __m256i* weights) {
    for (int32_t q = 0; q < pairs; ++q) {
        const auto low = static_cast<uint8_t>(taps[2 * q]);
        const auto high = static_cast<uint8_t>(taps[2 * q + 1]);
        weights[q] = _mm256_set1_epi16(static_cast<short>(low | (high << 8)));
    }
}

// Pair (a, b) into the sums of columns c ... c + 31: `low` holds columns
// 0-7 and 16-23 of the block, `high` 8-15 and 24-31 (vpunpck works within
// each 128-bit half).
inline void add_row_pair(const uint8_t* a, const uint8_t* b, int32_t c, __m256i weight,
                         __m256i& low, __m256i& high) {
    const __m256i x = load_unfolded(a + c);
    const __m256i y = load_unfolded(b + c);
    low = _mm256_add_epi16(low, _mm256_maddubs_epi16(_mm256_unpacklo_epi8(x, y), weight));
    high = _mm256_add_epi16(high, _mm256_maddubs_epi16(_mm256_unpackhi_epi8(x, y), weight));
}

// Blocks of 32 columns for 4, 5 or 6 pairs, the counts the reduction's
// kernels and the field prefilter plan to: weights and row pointers in named
// variables, so that they stay in registers. store(c, low, high) writes the
// sums of block c. Returns the first column it leaves.
template <int32_t pairs, typename Store>
inline int32_t fixed_pair_blocks(const uint8_t* const* rows, const __m256i* weights, __m256i start,
                                 int32_t count, Store store) {
    static_assert(pairs >= 4 && pairs <= 6, "the pair counts the named rows cover");
    const uint8_t* r0 = rows[0];
    const uint8_t* r1 = rows[1];
    const uint8_t* r2 = rows[2];
    const uint8_t* r3 = rows[3];
    const uint8_t* r4 = rows[4];
    const uint8_t* r5 = rows[5];
    const uint8_t* r6 = rows[6];
    const uint8_t* r7 = rows[7];
    const uint8_t* r8 = pairs > 4 ? rows[8] : nullptr;
    const uint8_t* r9 = pairs > 4 ? rows[9] : nullptr;
    const uint8_t* r10 = pairs > 5 ? rows[10] : nullptr;
    const uint8_t* r11 = pairs > 5 ? rows[11] : nullptr;
    const __m256i w0 = weights[0];
    const __m256i w1 = weights[1];
    const __m256i w2 = weights[2];
    const __m256i w3 = weights[3];
    const __m256i w4 = pairs > 4 ? weights[4] : start;
    const __m256i w5 = pairs > 5 ? weights[5] : start;
    int32_t c = 0;
    for (; c + 32 <= count; c += 32) {
        __m256i low = start;
        __m256i high = start;
        add_row_pair(r0, r1, c, w0, low, high);
        add_row_pair(r2, r3, c, w1, low, high);
        add_row_pair(r4, r5, c, w2, low, high);
        add_row_pair(r6, r7, c, w3, low, high);
        if constexpr (pairs > 4) add_row_pair(r8, r9, c, w4, low, high);
        if constexpr (pairs > 5) add_row_pair(r10, r11, c, w5, low, high);
        store(c, low, high);
    }
    return c;
}

}  // namespace
}  // namespace dsp_internal

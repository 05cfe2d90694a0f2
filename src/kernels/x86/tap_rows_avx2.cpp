// AVX2 row kernels of the enlargers. The column passes are the shared
// bodies (simd/tap_columns_body.h) on the AVX2 vocabulary, 32 columns per
// step, the rest through the SSE4.1 variants. The row passes are written
// for 256-bit registers: 32 outputs per step, two blocks of four outputs per
// register, the tail through the scalar reference; the arithmetic is that of
// the shared row bodies (simd/tap_rows_body.h), and the shuffle and narrowing
// instructions work within each 128-bit half, which each kernel puts back in
// order before it stores, as noted.
#include <cstddef>

#include "simd/vec256_avx2.h"
// The bodies after the vocabulary they are written in.
#include "kernels/simd/tap_block_layout.h"
#include "kernels/simd/tap_columns_body.h"
#include "kernels/tap_rows.h"
#include "kernels/x86/tap_rows_x86.h"

namespace dsp_internal {

void lanczos_rows_avx2(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out) {
    lanczos_rows_body<lanczos_rows_sse41>(rows, w, n, out);
}

void sixtap_rows_avx2(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out) {
    sixtap_rows_body<sixtap_rows_sse41>(rows, w, n, out);
}

namespace {

__m128i load_half(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// The sums of blocks b (low half) and b + 1 (high half): their patterns and
// pair weights lie next to each other in the plan, their windows do not.
template <typename Element>
__m256i block_pair_sums(const Element* p, const block_layout& plan, int32_t b) {
    const __m256i pattern = load(plan.pattern + 16 * b);
    const Element* low = p + plan.base[b];
    const Element* high = p + plan.base[b + 1];
    __m256i sum = _mm256_setzero_si256();
    for (int32_t q = 0; q < 3; ++q) {
        const __m256i window = _mm256_inserti128_si256(
            _mm256_castsi128_si256(load_half(low + 2 * q)), load_half(high + 2 * q), 1);
        const __m256i weights = load(plan.pair_weight[q] + 8 * b);
        sum =
            _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(window, pattern), weights));
    }
    return sum;
}

// Stores the 32 outputs of blocks b ... b + 7 from their shifted sums,
// s[q] holding blocks b + 2q | b + 2q + 1. After the packs the 4-byte
// groups hold blocks b, b+2, b+4, b+6 | b+1, b+3, b+5, b+7.
void store_blocks(uint8_t* out, const __m256i s[4]) {
    const __m256i packed =
        _mm256_packus_epi16(_mm256_packs_epi32(s[0], s[1]), _mm256_packs_epi32(s[2], s[3]));
    store(out, _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

// The 16 outputs of blocks b ... b + 3 from s[0] (b | b + 1) and s[1]
// (b + 2 | b + 3): after the packs the low half's 4-byte groups hold blocks
// b, b + 2 and the high half's b + 1, b + 3.
void store_four_blocks(uint8_t* out, const __m256i s[2]) {
    const __m256i words = _mm256_packs_epi32(s[0], s[1]);
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words),
                                                       _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

// Lanczos-3 reads 8-bit lines, whose tap pairs 2q, 2q + 1 (q = 0, 1, 2) of
// a block all lie in the 12 bytes from the block's base: one 16-byte window
// per block serves all three pairs, the pattern moved on by 2q bytes. The
// high bit that clears a sample's high byte survives the additions, so those
// bytes still read as 0.
__m256i byte_block_pair_sums(const uint8_t* p, const block_layout& plan, int32_t b) {
    const __m256i pattern = load(plan.pattern + 16 * b);
    const __m256i window = _mm256_inserti128_si256(
        _mm256_castsi128_si256(load_half(p + plan.base[b])), load_half(p + plan.base[b + 1]), 1);
    __m256i sum = _mm256_setzero_si256();
    for (int32_t q = 0; q < 3; ++q) {
        const __m256i moved = _mm256_add_epi8(pattern, _mm256_set1_epi8(static_cast<char>(2 * q)));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(window, moved),
                                                      load(plan.pair_weight[q] + 8 * b)));
    }
    return sum;
}

}  // namespace

void lanczos_row_avx2(const uint8_t* p, const tap_plan& whole_plan, uint8_t* out) {
    const block_layout plan = layout_of(whole_plan);
    const int32_t blocks = whole_plan.blocks;
    int32_t b = 0;
    for (; b + 8 <= blocks; b += 8) {
        __m256i s[4];
        for (int32_t q = 0; q < 4; ++q)
            s[q] = _mm256_srai_epi32(byte_block_pair_sums(p, plan, b + 2 * q), 12);
        store_blocks(out + b * tap_block, s);
    }
    if (b + 4 <= blocks) {
        __m256i s[2];
        for (int32_t q = 0; q < 2; ++q)
            s[q] = _mm256_srai_epi32(byte_block_pair_sums(p, plan, b + 2 * q), 12);
        store_four_blocks(out + b * tap_block, s);
        b += 4;
    }
    lanczos_row_from_c(p, whole_plan, b * tap_block, out);
}

void sixtap_row_avx2(const int16_t* p, const tap_plan& whole_plan, uint8_t* out) {
    const block_layout plan = layout_of(whole_plan);
    const int32_t blocks = whole_plan.blocks;
    const __m256i rounding = _mm256_set1_epi32(1025);
    int32_t b = 0;
    for (; b + 8 <= blocks; b += 8) {
        __m256i s[4];
        for (int32_t q = 0; q < 4; ++q) {
            s[q] = _mm256_srai_epi32(
                _mm256_add_epi32(block_pair_sums(p, plan, b + 2 * q), rounding), 11);
        }
        store_blocks(out + b * tap_block, s);
    }
    if (b + 4 <= blocks) {
        __m256i s[2];
        for (int32_t q = 0; q < 2; ++q) {
            s[q] = _mm256_srai_epi32(
                _mm256_add_epi32(block_pair_sums(p, plan, b + 2 * q), rounding), 11);
        }
        store_four_blocks(out + b * tap_block, s);
        b += 4;
    }
    sixtap_row_from_c(p, whole_plan, b * tap_block, out);
}

}  // namespace dsp_internal

// AVX2 row kernels of the enlargers: 32 columns or outputs per step, then
// one step of 16 (the column passes hand it to the SSE4.1 variant), the tail
// through the scalar reference. The arithmetic is that of the SSE4.1
// variants (tap_rows_sse41.cpp); the unpack and pack instructions work
// within each 128-bit half, and each kernel restores the order before it
// stores, as noted.
#include <immintrin.h>

#include <cstddef>

#include "kernels/tap_rows.h"
#include "kernels/x86/tap_rows_x86.h"

namespace {

__m256i load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
__m128i load_half(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
void store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

__m256i word_pair(int16_t first, int16_t second) {
    return _mm256_set1_epi32(
        static_cast<int32_t>(static_cast<uint16_t>(first) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16)));
}

__m256i byte_pair(int16_t first, int16_t second) {
    return _mm256_set1_epi16(static_cast<int16_t>((first & 0xff) | ((second & 0xff) << 8)));
}

// Sixteen columns of the Lanczos-3 column pass, shifted and packed to 16
// bits in column order: the 16-bit unpacks give columns 0-3 | 8-11 and
// 4-7 | 12-15, which the pack of the two restores.
__m256i lanczos_columns(const uint8_t* const rows[6], const __m256i taps[3], int32_t c) {
    __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
    for (int p = 0; p < 3; ++p) {
        const __m256i a = _mm256_cvtepu8_epi16(load_half(rows[2 * p] + c));
        const __m256i b = _mm256_cvtepu8_epi16(load_half(rows[2 * p + 1] + c));
        lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), taps[p]));
        hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), taps[p]));
    }
    return _mm256_packs_epi32(_mm256_srai_epi32(lo, 12), _mm256_srai_epi32(hi, 12));
}

}  // namespace

void lanczos_rows_avx2(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out) {
    const __m256i taps[3] = {word_pair(w[0], w[1]), word_pair(w[2], w[3]), word_pair(w[4], w[5])};
    int32_t c = 0;
    for (; c + 32 <= n; c += 32) {
        // The pack interleaves the halves: columns 0-7, 16-23, 8-15, 24-31.
        const __m256i packed = _mm256_packus_epi16(lanczos_columns(rows, taps, c),
                                                   lanczos_columns(rows, taps, c + 16));
        store(out + c, _mm256_permute4x64_epi64(packed, 0xd8));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    lanczos_rows_sse41(rest, w, n - c, out + c);
}

void sixtap_rows_avx2(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out) {
    const __m256i taps[3] = {byte_pair(w[0], w[1]), byte_pair(w[2], w[3]), byte_pair(w[4], w[5])};
    const __m256i one = _mm256_set1_epi16(1);
    int32_t c = 0;
    for (; c + 32 <= n; c += 32) {
        __m256i lo = one, hi = one;
        for (int p = 0; p < 3; ++p) {
            const __m256i x = load(rows[2 * p] + c), y = load(rows[2 * p + 1] + c);
            lo = _mm256_add_epi16(lo, _mm256_maddubs_epi16(_mm256_unpacklo_epi8(x, y), taps[p]));
            hi = _mm256_add_epi16(hi, _mm256_maddubs_epi16(_mm256_unpackhi_epi8(x, y), taps[p]));
        }
        // Columns 0-7 | 16-23 and 8-15 | 24-31.
        lo = _mm256_srai_epi16(lo, 1);
        hi = _mm256_srai_epi16(hi, 1);
        store(out + c, _mm256_permute2x128_si256(lo, hi, 0x20));
        store(out + c + 16, _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    sixtap_rows_sse41(rest, w, n - c, out + c);
}

namespace {

// The plan's block layout in locals: the stores to the output bytes could
// alias the plan itself as far as the compiler knows, which would make it
// reload every pointer after each store.
struct block_layout {
    const int32_t* base;
    const uint8_t* pattern;
    const int16_t* pair_weight[3];
};

block_layout layout_of(const tap_plan& plan) {
    const int16_t* w = plan.pair_weight;
    const ptrdiff_t pair_stride = ptrdiff_t{plan.blocks} * 8;
    return {plan.base, plan.pattern, {w, w + pair_stride, w + 2 * pair_stride}};
}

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

}  // namespace

void lanczos_row_avx2(const uint8_t* p, const tap_plan& whole_plan, uint8_t* out) {
    const block_layout plan = layout_of(whole_plan);
    const int32_t blocks = whole_plan.blocks;
    int32_t b = 0;
    for (; b + 8 <= blocks; b += 8) {
        __m256i s[4];
        for (int32_t q = 0; q < 4; ++q)
            s[q] = _mm256_srai_epi32(block_pair_sums(p, plan, b + 2 * q), 12);
        store_blocks(out + b * tap_block, s);
    }
    if (b + 4 <= blocks) {
        __m256i s[2];
        for (int32_t q = 0; q < 2; ++q)
            s[q] = _mm256_srai_epi32(block_pair_sums(p, plan, b + 2 * q), 12);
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

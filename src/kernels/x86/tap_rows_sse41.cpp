// SSE4.1 row kernels of the enlargers: 16 columns or outputs per step, the
// tail through the scalar reference.
//
// Column passes weigh whole rows, so the same two weights multiply every
// column: pmaddwd on 16-bit sample pairs (Lanczos-3, exact for any int16
// weights) or pmaddubsw on byte pairs (six-tap, whose weights fit a signed
// byte and whose sums fit 16 bits by contract). Row passes gather each
// output's taps from the input line with pshufb, per block of four outputs
// as the plan's pattern says, then weigh them with pmaddwd.
#include <smmintrin.h>

#include <cstddef>

#include "kernels/tap_rows.h"
#include "kernels/x86/tap_rows_x86.h"

namespace {

__m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
void store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

__m128i word_pair(int16_t first, int16_t second) {
    return _mm_set1_epi32(
        static_cast<int32_t>(static_cast<uint16_t>(first) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16)));
}

__m128i byte_pair(int16_t first, int16_t second) {
    return _mm_set1_epi16(static_cast<int16_t>((first & 0xff) | ((second & 0xff) << 8)));
}

// Sum of w * rows at eight columns for one pair of rows, samples widened to
// 16 bits: pmaddwd adds the two products exactly.
void weigh_pair(const uint8_t* x, const uint8_t* y, __m128i taps, __m128i& lo, __m128i& hi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y)), zero);
    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), taps));
    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), taps));
}

// Eight columns of the Lanczos-3 column pass, shifted (still 32 bits).
__m128i lanczos_columns(const uint8_t* const rows[6], const __m128i taps[3], int32_t c) {
    __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
    for (int p = 0; p < 3; ++p) weigh_pair(rows[2 * p] + c, rows[2 * p + 1] + c, taps[p], lo, hi);
    // At most 6 * 255 * 2^15 / 4096 in magnitude after the shift: the
    // signed pack keeps it, the unsigned pack below clips it.
    return _mm_packs_epi32(_mm_srai_epi32(lo, 12), _mm_srai_epi32(hi, 12));
}

}  // namespace

void lanczos_rows_sse41(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out) {
    const __m128i taps[3] = {word_pair(w[0], w[1]), word_pair(w[2], w[3]), word_pair(w[4], w[5])};
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        store(out + c,
              _mm_packus_epi16(lanczos_columns(rows, taps, c), lanczos_columns(rows, taps, c + 8)));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    lanczos_rows_c(rest, w, n - c, out + c);
}

void sixtap_rows_sse41(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out) {
    const __m128i taps[3] = {byte_pair(w[0], w[1]), byte_pair(w[2], w[3]), byte_pair(w[4], w[5])};
    const __m128i one = _mm_set1_epi16(1);
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        __m128i lo = one, hi = one;
        for (int p = 0; p < 3; ++p) {
            const __m128i x = load(rows[2 * p] + c), y = load(rows[2 * p + 1] + c);
            lo = _mm_add_epi16(lo, _mm_maddubs_epi16(_mm_unpacklo_epi8(x, y), taps[p]));
            hi = _mm_add_epi16(hi, _mm_maddubs_epi16(_mm_unpackhi_epi8(x, y), taps[p]));
        }
        // Arithmetic shift: floors odd negative sums as the reference does.
        store(out + c, _mm_srai_epi16(lo, 1));
        store(out + c + 8, _mm_srai_epi16(hi, 1));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    sixtap_rows_c(rest, w, n - c, out + c);
}

namespace {

// The plan's block layout in locals (see the AVX2 variant).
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

// The sums of the four outputs of block b: for each tap pair, 16 bytes at
// the block's base + 2p, shuffled into the outputs' sample pairs and
// weighed. `Element` is the line's sample type.
template <typename Element>
__m128i block_sums(const Element* p, const block_layout& plan, int32_t b) {
    const __m128i pattern = load(plan.pattern + 16 * b);
    const Element* in = p + plan.base[b];
    __m128i sum = _mm_setzero_si128();
    for (int32_t q = 0; q < 3; ++q) {
        const __m128i samples = _mm_shuffle_epi8(load(in + 2 * q), pattern);
        const __m128i weights = load(plan.pair_weight[q] + 8 * b);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(samples, weights));
    }
    return sum;
}

}  // namespace

void lanczos_row_sse41(const uint8_t* p, const tap_plan& whole_plan, uint8_t* out) {
    const block_layout plan = layout_of(whole_plan);
    int32_t b = 0;
    for (; b + 4 <= whole_plan.blocks; b += 4) {
        __m128i s[4];
        for (int32_t q = 0; q < 4; ++q) s[q] = _mm_srai_epi32(block_sums(p, plan, b + q), 12);
        store(out + b * tap_block,
              _mm_packus_epi16(_mm_packs_epi32(s[0], s[1]), _mm_packs_epi32(s[2], s[3])));
    }
    lanczos_row_from_c(p, whole_plan, b * tap_block, out);
}

void sixtap_row_sse41(const int16_t* p, const tap_plan& whole_plan, uint8_t* out) {
    const block_layout plan = layout_of(whole_plan);
    const __m128i rounding = _mm_set1_epi32(1025);
    int32_t b = 0;
    for (; b + 4 <= whole_plan.blocks; b += 4) {
        __m128i s[4];
        for (int32_t q = 0; q < 4; ++q) {
            s[q] = _mm_srai_epi32(_mm_add_epi32(block_sums(p, plan, b + q), rounding), 11);
        }
        // Values past the 16-bit range saturate to it and then clip like the
        // reference's clip.
        store(out + b * tap_block,
              _mm_packus_epi16(_mm_packs_epi32(s[0], s[1]), _mm_packs_epi32(s[2], s[3])));
    }
    sixtap_row_from_c(p, whole_plan, b * tap_block, out);
}

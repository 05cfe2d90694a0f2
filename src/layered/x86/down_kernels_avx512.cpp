// AVX-512 (F, BW) kernels of the strip-wise reduction: 64 columns or 16 to
// 64 outputs per step, the last partial step through masked loads and stores
// that touch only the columns and samples the contract names.
//
// Same arithmetic as the AVX2 kernels: the column kernels interleave two
// 8-bit rows byte by byte and multiply each pair of samples by its pair of
// taps with vpmaddubsw, which the pair contract keeps from saturating, the
// pair sums wrapping modulo 2^16 like the reference; the halving row kernel
// multiplies 16-bit samples by 16-bit taps with vpmaddwd, wrapping modulo
// 2^32 like the reference.
#include <immintrin.h>

#include <cstdint>

#include "layered/down_kernels.h"
#include "layered/x86/down_kernels_x86.h"

namespace dsp_internal {

namespace {

// A load the compiler keeps as an instruction of its own instead of folding
// it into both unpacks that use it (which loads the data twice).
inline __m512i load_kept(const uint8_t* p) {
    __m512i v = _mm512_loadu_si512(p);
    __asm__("" : "+v"(v));
    return v;
}

// The same for the first `mask` bytes only; the rest read as 0 and are not
// touched in memory.
inline __m512i load_kept_masked(const uint8_t* p, __mmask64 mask) {
    __m512i v = _mm512_maskz_loadu_epi8(mask, p);
    __asm__("" : "+v"(v));
    return v;
}

// Both taps of pair q in every 16-bit lane, the first in the low byte, as
// the first row's sample sits in the low byte of each interleaved pair.
inline __m512i pair_weight(const int8_t* taps, int32_t q) {
    const auto low = static_cast<uint8_t>(taps[2 * q]);
    const auto high = static_cast<uint8_t>(taps[2 * q + 1]);
    return _mm512_set1_epi16(static_cast<short>(low | (high << 8)));
}

// The products of the 64 columns of rows x and y added to `low` and `high`:
// vpunpck works within each 128-bit lane, so lane j of `low` holds columns
// 16j ... 16j + 7 and of `high` 16j + 8 ... 16j + 15.
inline void add_pair(__m512i x, __m512i y, __m512i weight, __m512i& low, __m512i& high) {
    low = _mm512_add_epi16(low, _mm512_maddubs_epi16(_mm512_unpacklo_epi8(x, y), weight));
    high = _mm512_add_epi16(high, _mm512_maddubs_epi16(_mm512_unpackhi_epi8(x, y), weight));
}

// Where the block's rows come from: whole 64-byte loads, or the first
// `mask` bytes for the last, partial block.
struct whole_block {
    __m512i operator()(const uint8_t* p) const { return load_kept(p); }
};
struct partial_block {
    __mmask64 mask;
    __m512i operator()(const uint8_t* p) const { return load_kept_masked(p, mask); }
};

// The 16-bit sums of one block, from column c, for a pair count known at
// compile time (the row pointers and weights then stay in registers) or,
// with `fixed` 0, the run-time `pairs`.
template <int32_t fixed, typename Load>
inline void column_block(const uint8_t* const* rows, const __m512i* weights, int32_t pairs,
                         __m512i start, int32_t c, Load load, __m512i& low, __m512i& high) {
    low = start;
    high = start;
    const int32_t n = fixed > 0 ? fixed : pairs;
    for (int32_t q = 0; q < n; ++q) {
        add_pair(load(rows[2 * q] + c), load(rows[2 * q + 1] + c), weights[q], low, high);
    }
}

// The sums of a block in column order: the lanes of `low` and `high`
// interleaved, columns 0-31 in the first vector, 32-63 in the second.
inline void column_order(__m512i low, __m512i high, __m512i& first, __m512i& second) {
    const __m512i first_order = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i second_order = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    first = _mm512_permutex2var_epi64(low, first_order, high);
    second = _mm512_permutex2var_epi64(low, second_order, high);
}

// The first n bits set, n in 0 ... 64.
inline __mmask64 first_bits(int32_t n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }

// Every block of column sums, the last one masked.
template <int32_t fixed>
__attribute__((noinline)) void sums_blocks(const uint8_t* const* rows, const __m512i* weights,
                                           int32_t pairs, __m512i start, int32_t count,
                                           int16_t* out) {
    // Local copies, which the stores through `out` cannot alias, so that
    // the compiler keeps them in registers.
    const uint8_t* r[2 * down_max_pairs];
    __m512i w[down_max_pairs];
    const int32_t n = fixed > 0 ? fixed : pairs;
    for (int32_t j = 0; j < 2 * n; ++j) r[j] = rows[j];
    for (int32_t q = 0; q < n; ++q) w[q] = weights[q];
    int32_t c = 0;
    for (; c + 64 <= count; c += 64) {
        __m512i low, high, first, second;
        column_block<fixed>(r, w, pairs, start, c, whole_block{}, low, high);
        column_order(low, high, first, second);
        _mm512_storeu_si512(out + c, first);
        _mm512_storeu_si512(out + c + 32, second);
    }
    if (c < count) {
        const int32_t rest = count - c;
        __m512i low, high, first, second;
        column_block<fixed>(r, w, pairs, start, c, partial_block{first_bits(rest)}, low, high);
        column_order(low, high, first, second);
        const auto words = [](int32_t k) {
            return k <= 0 ? __mmask32{0} : k >= 32 ? ~__mmask32{0} : (__mmask32{1} << k) - 1;
        };
        _mm512_mask_storeu_epi16(out + c, words(rest), first);
        _mm512_mask_storeu_epi16(out + c + 32, words(rest - 32), second);
    }
}

// Every block of rounded column outputs, the last one masked. The shifted
// sums are packed within each lane as they were unpacked, so the bytes come
// out in column order, clipped to 0 ... 255 by the unsigned saturation.
template <int32_t fixed>
__attribute__((noinline)) void round_blocks(const uint8_t* const* rows, const __m512i* weights,
                                            int32_t pairs, int32_t count, uint8_t* out) {
    // Local copies, which the stores through `out` cannot alias, so that
    // the compiler keeps them in registers.
    const uint8_t* r[2 * down_max_pairs];
    __m512i w[down_max_pairs];
    const int32_t n = fixed > 0 ? fixed : pairs;
    for (int32_t j = 0; j < 2 * n; ++j) r[j] = rows[j];
    for (int32_t q = 0; q < n; ++q) w[q] = weights[q];
    const __m512i start = _mm512_set1_epi16(32);
    auto bytes = [](__m512i low, __m512i high) {
        return _mm512_packus_epi16(_mm512_srai_epi16(low, 6), _mm512_srai_epi16(high, 6));
    };
    int32_t c = 0;
    for (; c + 64 <= count; c += 64) {
        __m512i low, high;
        column_block<fixed>(r, w, pairs, start, c, whole_block{}, low, high);
        _mm512_storeu_si512(out + c, bytes(low, high));
    }
    if (c < count) {
        const __mmask64 mask = first_bits(count - c);
        __m512i low, high;
        column_block<fixed>(r, w, pairs, start, c, partial_block{mask}, low, high);
        _mm512_mask_storeu_epi8(out + c, mask, bytes(low, high));
    }
}

// Sixteen outputs of the halving row kernel from output n: lane i pairs
// samples 2(n + i) + 2q and the next one, which pair q of output n + i
// weighs. `Load` reads the 32 samples from a given one: all of them, or
// the first few only for the last outputs.
template <int32_t fixed, typename Load>
inline __m512i halve_sixteen(const int16_t* src, const __m512i* weights, int32_t pairs,
                             __m512i start, int32_t n, Load load) {
    __m512i acc = start;
    const int32_t count = fixed > 0 ? fixed : pairs;
    for (int32_t q = 0; q < count; ++q) {
        acc = _mm512_add_epi32(acc, _mm512_madd_epi16(load(src + 2 * n + 2 * q), weights[q]));
    }
    return _mm512_srai_epi32(acc, 14);
}

struct whole_samples {
    __m512i operator()(const int16_t* p) const { return _mm512_loadu_si512(p); }
};
struct first_samples {
    __mmask32 mask;
    __m512i operator()(const int16_t* p) const { return _mm512_maskz_loadu_epi16(mask, p); }
};

// The products of pairs q ... pairs - 1 for sixteen outputs whose samples
// begin at `low` and continue in `high`: pair q's window is the two shifted
// by q 32-bit lanes.
template <int32_t q, int32_t pairs>
inline __m512i add_windows(__m512i acc, __m512i low, __m512i high, const __m512i* w) {
    if constexpr (q < pairs) {
        const __m512i window = _mm512_alignr_epi32(high, low, q);
        return add_windows<q + 1, pairs>(_mm512_add_epi32(acc, _mm512_madd_epi16(window, w[q])),
                                         low, high, w);
    } else {
        return acc;
    }
}

// Every output of the halving row kernel: 64 per step, the last ones 16 at
// a time with masked loads and stores.
template <int32_t fixed>
__attribute__((noinline)) void halve_blocks(const int16_t* src, const __m512i* weights,
                                            int32_t pairs, __m512i start, int32_t count,
                                            uint8_t* out) {
    // A local copy, which the stores through `out` cannot alias.
    __m512i w[down_max_pairs];
    const int32_t held = fixed > 0 ? fixed : pairs;
    for (int32_t q = 0; q < held; ++q) w[q] = weights[q];
    // The packs work within each 128-bit lane: lane j holds outputs 4j ...
    // 4j + 3 of each of the four vectors, which the permutation gathers.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const whole_samples whole;
    int32_t n = 0;
    if constexpr (fixed > 0) {
        // Each 32 samples loaded once: the windows of the pairs are the
        // loaded vectors shifted by whole 32-bit pairs. The last vector read
        // lies 16 outputs ahead, so this loop stops 16 outputs early.
        for (; n + 80 <= count; n += 64) {
            const int16_t* at = src + 2 * n;
            const __m512i v0 = _mm512_loadu_si512(at);
            const __m512i v1 = _mm512_loadu_si512(at + 32);
            const __m512i v2 = _mm512_loadu_si512(at + 64);
            const __m512i v3 = _mm512_loadu_si512(at + 96);
            const __m512i v4 = _mm512_loadu_si512(at + 128);
            const __m512i a = _mm512_srai_epi32(add_windows<0, fixed>(start, v0, v1, w), 14);
            const __m512i b = _mm512_srai_epi32(add_windows<0, fixed>(start, v1, v2, w), 14);
            const __m512i c = _mm512_srai_epi32(add_windows<0, fixed>(start, v2, v3, w), 14);
            const __m512i d = _mm512_srai_epi32(add_windows<0, fixed>(start, v3, v4, w), 14);
            const __m512i packed =
                _mm512_packus_epi16(_mm512_packs_epi32(a, b), _mm512_packs_epi32(c, d));
            _mm512_storeu_si512(out + n, _mm512_permutexvar_epi32(order, packed));
        }
    }
    for (; n + 64 <= count; n += 64) {
        const __m512i a = halve_sixteen<fixed>(src, w, pairs, start, n, whole);
        const __m512i b = halve_sixteen<fixed>(src, w, pairs, start, n + 16, whole);
        const __m512i c = halve_sixteen<fixed>(src, w, pairs, start, n + 32, whole);
        const __m512i d = halve_sixteen<fixed>(src, w, pairs, start, n + 48, whole);
        const __m512i packed =
            _mm512_packus_epi16(_mm512_packs_epi32(a, b), _mm512_packs_epi32(c, d));
        _mm512_storeu_si512(out + n, _mm512_permutexvar_epi32(order, packed));
    }
    // The rest sixteen at a time, negative sums raised to 0 so that the
    // unsigned saturating narrowing clips them like the reference.
    for (; n < count; n += 16) {
        const int32_t rest = count - n < 16 ? count - n : 16;
        // Output n + i reads samples up to 2(n + i) + 2q + 1.
        const __mmask32 words = rest == 16 ? ~__mmask32{0} : (__mmask32{1} << (2 * rest)) - 1;
        const __m512i v = halve_sixteen<fixed>(src, w, pairs, start, n, first_samples{words});
        _mm512_mask_cvtusepi32_storeu_epi8(out + n, static_cast<__mmask16>((1u << rest) - 1),
                                           _mm512_max_epi32(v, _mm512_setzero_si512()));
    }
}

}  // namespace

void down_column_sums_avx512(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                             int16_t bias, int32_t count, int16_t* out) {
    if (count <= 0) return;
    __m512i weights[down_max_pairs];
    for (int32_t q = 0; q < pairs; ++q) weights[q] = pair_weight(taps, q);
    const __m512i start = _mm512_set1_epi16(bias);
    switch (pairs) {
        case 3:
            return sums_blocks<3>(rows, weights, pairs, start, count, out);
        case 4:
            return sums_blocks<4>(rows, weights, pairs, start, count, out);
        case 5:
            return sums_blocks<5>(rows, weights, pairs, start, count, out);
        case 6:
            return sums_blocks<6>(rows, weights, pairs, start, count, out);
        default:
            return sums_blocks<0>(rows, weights, pairs, start, count, out);
    }
}

void down_column_round_avx512(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                              int32_t count, uint8_t* out) {
    if (count <= 0) return;
    __m512i weights[down_max_pairs];
    for (int32_t q = 0; q < pairs; ++q) weights[q] = pair_weight(taps, q);
    switch (pairs) {
        case 4:
            return round_blocks<4>(rows, weights, pairs, count, out);
        case 5:
            return round_blocks<5>(rows, weights, pairs, count, out);
        case 6:
            return round_blocks<6>(rows, weights, pairs, count, out);
        default:
            return round_blocks<0>(rows, weights, pairs, count, out);
    }
}

void down_halve_row_avx512(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                           int32_t count, uint8_t* out) {
    if (count <= 0) return;
    __m512i weights[down_max_pairs];
    for (int32_t q = 0; q < pairs; ++q) {
        const auto low = static_cast<uint16_t>(taps[2 * q]);
        const auto high = static_cast<uint16_t>(taps[2 * q + 1]);
        weights[q] = _mm512_set1_epi32(static_cast<int>(low | (uint32_t{high} << 16)));
    }
    const __m512i start = _mm512_set1_epi32(bias);
    switch (pairs) {
        case 3:
            return halve_blocks<3>(src, weights, pairs, start, count, out);
        case 4:
            return halve_blocks<4>(src, weights, pairs, start, count, out);
        case 5:
            return halve_blocks<5>(src, weights, pairs, start, count, out);
        case 6:
            return halve_blocks<6>(src, weights, pairs, start, count, out);
        default:
            return halve_blocks<0>(src, weights, pairs, start, count, out);
    }
}

}  // namespace dsp_internal

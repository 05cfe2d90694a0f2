// SSE4.1 row kernels of the strip-wise reduction: 16 columns or 4 to 16
// outputs per step, tails through the scalar references. The arithmetic is
// that of the AVX2 variants (down_kernels_avx2.cpp) on 128-bit registers.
#include <smmintrin.h>

#include <cstring>

#include "layered/down_kernels.h"
#include "layered/x86/down_kernels_x86.h"

namespace {

void pair_weights(const int8_t* taps, int32_t pairs, __m128i* weights) {
    for (int32_t q = 0; q < pairs; ++q) {
        const auto low = static_cast<uint8_t>(taps[2 * q]);
        const auto high = static_cast<uint8_t>(taps[2 * q + 1]);
        weights[q] = _mm_set1_epi16(static_cast<short>(low | (high << 8)));
    }
}

// Sums of columns c ... c + 15: `low` holds columns 0-7, `high` 8-15.
inline void column_block(const uint8_t* const* rows, const __m128i* weights, int32_t pairs,
                         int32_t c, __m128i& low, __m128i& high) {
    for (int32_t q = 0; q < pairs; ++q) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * q] + c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * q + 1] + c));
        low = _mm_add_epi16(low, _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), weights[q]));
        high = _mm_add_epi16(high, _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), weights[q]));
    }
}

template <typename Out, typename Kernel>
void column_tail(const uint8_t* const* rows, int32_t pairs, int32_t c, int32_t count, Out* out,
                 Kernel kernel) {
    if (c >= count) return;
    const uint8_t* shifted[2 * down_max_pairs];
    for (int32_t j = 0; j < 2 * pairs; ++j) shifted[j] = rows[j] + c;
    kernel(shifted, count - c, out + c);
}

// Four 32-bit results as four bytes, saturated to 0 ... 255.
inline void store_4_bytes(__m128i v, uint8_t* out) {
    const __m128i words = _mm_packs_epi32(v, v);
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &bytes, 4);
}

// Four vectors of four 32-bit results as 16 bytes in order.
inline void store_16_bytes(__m128i a, __m128i b, __m128i c, __m128i d, uint8_t* out) {
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
}

}  // namespace

void down_column_sums_sse41(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                            int16_t bias, int32_t count, int16_t* out) {
    __m128i weights[down_max_pairs];
    pair_weights(taps, pairs, weights);
    const __m128i start = _mm_set1_epi16(bias);
    int32_t c = 0;
    for (; c + 16 <= count; c += 16) {
        __m128i low = start;
        __m128i high = start;
        column_block(rows, weights, pairs, c, low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c + 8), high);
    }
    column_tail(rows, pairs, c, count, out, [&](const uint8_t* const* r, int32_t n, int16_t* o) {
        down_column_sums_c(r, taps, pairs, bias, n, o);
    });
}

void down_column_round_sse41(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                             int32_t count, uint8_t* out) {
    __m128i weights[down_max_pairs];
    pair_weights(taps, pairs, weights);
    const __m128i start = _mm_set1_epi16(32);
    int32_t c = 0;
    for (; c + 16 <= count; c += 16) {
        __m128i low = start;
        __m128i high = start;
        column_block(rows, weights, pairs, c, low, high);
        const __m128i bytes = _mm_packus_epi16(_mm_srai_epi16(low, 6), _mm_srai_epi16(high, 6));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), bytes);
    }
    column_tail(rows, pairs, c, count, out, [&](const uint8_t* const* r, int32_t n, uint8_t* o) {
        down_column_round_c(r, taps, pairs, n, o);
    });
}

void down_halve_row_sse41(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                          int32_t count, uint8_t* out) {
    __m128i weights[down_max_pairs];
    for (int32_t q = 0; q < pairs; ++q) {
        const auto low = static_cast<uint16_t>(taps[2 * q]);
        const auto high = static_cast<uint16_t>(taps[2 * q + 1]);
        weights[q] = _mm_set1_epi32(static_cast<int>(low | (uint32_t{high} << 16)));
    }
    const __m128i start = _mm_set1_epi32(bias);
    auto four = [&](int32_t n) {
        __m128i acc = start;
        for (int32_t q = 0; q < pairs; ++q) {
            const __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * n + 2 * q));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(v, weights[q]));
        }
        return _mm_srai_epi32(acc, 14);
    };
    int32_t n = 0;
    for (; n + 16 <= count; n += 16) {
        store_16_bytes(four(n), four(n + 4), four(n + 8), four(n + 12), out + n);
    }
    for (; n + 4 <= count; n += 4) store_4_bytes(four(n), out + n);
    if (n < count) down_halve_row_c(src + 2 * n, taps, pairs, bias, count - n, out + n);
}

void down_filter_row_sse41(const int16_t* src, const int32_t* first, const int32_t* phase,
                           const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                           uint8_t* out) {
    const __m128i start = _mm_set1_epi32(bias);
    // Partial sums of one output: four 32-bit lanes over taps 0-15.
    auto products = [&](int32_t n) {
        const int16_t* at = src + first[n];
        const int16_t* kernel = taps[phase[n]];
        const __m128i low =
            _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(kernel)));
        const __m128i high =
            _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(kernel + 8)));
        return _mm_add_epi32(low, high);
    };
    auto four = [&](int32_t n) {
        const __m128i sums = _mm_hadd_epi32(_mm_hadd_epi32(products(n), products(n + 1)),
                                            _mm_hadd_epi32(products(n + 2), products(n + 3)));
        return _mm_srai_epi32(_mm_add_epi32(sums, start), 14);
    };
    int32_t n = 0;
    for (; n + 16 <= count; n += 16) {
        store_16_bytes(four(n), four(n + 4), four(n + 8), four(n + 12), out + n);
    }
    for (; n + 4 <= count; n += 4) store_4_bytes(four(n), out + n);
    if (n < count) {
        down_filter_row_c(src, first + n, phase + n, taps, bias, count - n, out + n);
    }
}

void down_filter_groups_sse41(const int16_t* src, const down_row_group* groups,
                              const int32_t* first, const int32_t* phase,
                              const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                              uint8_t* out) {
    const __m128i start = _mm_set1_epi32(bias);
    // Half h of group g: per tap pair, one window, each output's two samples
    // shuffled into its 32-bit lane.
    auto four = [&](int32_t g, int32_t h) {
        const down_row_group& group = groups[g];
        const down_row_group& shape = groups[group.pattern];
        const __m128i select =
            _mm_load_si128(reinterpret_cast<const __m128i*>(shape.select + 16 * h));
        const int16_t* window = src + group.base[h];
        __m128i acc = start;
        for (int32_t q = 0; q < 6; ++q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 2 * q));
            const __m128i k =
                _mm_load_si128(reinterpret_cast<const __m128i*>(shape.taps[q] + 4 * h));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_shuffle_epi8(v, select), k));
        }
        return _mm_srai_epi32(acc, 14);
    };
    int32_t n = 0;
    for (; n + 16 <= count; n += 16) {
        const int32_t g = n / 8;
        store_16_bytes(four(g, 0), four(g, 1), four(g + 1, 0), four(g + 1, 1), out + n);
    }
    for (; n + 8 <= count; n += 8) {
        const int32_t g = n / 8;
        store_4_bytes(four(g, 0), out + n);
        store_4_bytes(four(g, 1), out + n + 4);
    }
    if (n < count) {
        down_filter_row_c(src, first + n, phase + n, taps, bias, count - n, out + n);
    }
}

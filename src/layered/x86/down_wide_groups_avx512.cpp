// The reduction's row kernel for any ratio up to 2, sixteen outputs at a time:
// per tap pair one 32-sample window, vpermw placing each output's two samples
// in its 32-bit lane (the permute crosses the whole register, so the outputs'
// starts may lie anywhere within the window), vpmaddwd with the taps, sums
// modulo 2^32, an arithmetic shift by 14 and a clip to 0 ... 255.
#include <immintrin.h>

#include <cstddef>

#include "layered/x86/down_wide_groups_x86.h"

namespace dsp_internal {

namespace {

struct group_shape {
    __m512i index;
    __m512i taps[6];
};

inline group_shape shape_of(const down_wide_group& shape) {
    group_shape s;
    s.index = _mm512_load_si512(shape.index);
    for (int32_t q = 0; q < 6; ++q) s.taps[q] = _mm512_load_si512(shape.taps[q]);
    return s;
}

// The sixteen results of one group of one row, clipped to 0 ... 255 and
// narrowed to bytes.
inline __m128i group_bytes(const int16_t* src, const down_wide_group& group, const group_shape& s,
                           __m512i start) {
    const int16_t* window = src + group.base;
    __m512i acc = start;
    for (int32_t q = 0; q < 6; ++q) {
        const __m512i samples = _mm512_loadu_si512(window + 2 * q);
        acc = _mm512_add_epi32(
            acc, _mm512_madd_epi16(_mm512_permutexvar_epi16(s.index, samples), s.taps[q]));
    }
    // Clipping below at 0 first lets the unsigned narrowing clip above.
    const __m512i shifted = _mm512_max_epi32(_mm512_srai_epi32(acc, 14), _mm512_setzero_si512());
    return _mm512_cvtusepi32_epi8(shifted);
}

// The outputs of group g: all sixteen, or the first `count - 16 g` of a
// last, padded group.
inline void store_group(__m128i bytes, int32_t g, int32_t count, uint8_t* out) {
    const int32_t left = count - 16 * g;
    if (left >= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * g), bytes);
    } else {
        const auto mask = static_cast<__mmask16>((1u << left) - 1);
        _mm_mask_storeu_epi8(out + 16 * g, mask, bytes);
    }
}

}  // namespace

void down_filter_wide_avx512(const int16_t* src, const down_wide_group* groups, int32_t bias,
                             int32_t count, uint8_t* out) {
    const __m512i start = _mm512_set1_epi32(bias);
    for (int32_t g = 0; g < down_wide_group_count(count); ++g) {
        const group_shape s = shape_of(groups[groups[g].pattern]);
        store_group(group_bytes(src, groups[g], s, start), g, count, out);
    }
}

void down_filter_wide_two_rows_avx512(const int16_t* src0, const int16_t* src1,
                                      const down_wide_group* groups, int32_t bias, int32_t count,
                                      uint8_t* out0, uint8_t* out1) {
    const __m512i start = _mm512_set1_epi32(bias);
    for (int32_t g = 0; g < down_wide_group_count(count); ++g) {
        const group_shape s = shape_of(groups[groups[g].pattern]);
        store_group(group_bytes(src0, groups[g], s, start), g, count, out0);
        store_group(group_bytes(src1, groups[g], s, start), g, count, out1);
    }
}

}  // namespace dsp_internal

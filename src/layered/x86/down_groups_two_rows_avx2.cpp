// The grouped row kernel for two rows: a group's shape (its byte select and
// six tap vectors) depends on the output columns only, so each shape loaded
// serves the same group of two output rows. Per group and row the kernel is
// that of down_filter_groups_avx2: the window of each half shuffled into the
// outputs' sample pairs, vpmaddwd with the taps, sums modulo 2^32, an
// arithmetic shift by 14 and saturating packs to 0 ... 255.
#include <immintrin.h>

#include <cstddef>

#include "layered/x86/down_groups_two_rows_x86.h"

namespace dsp_internal {

namespace {

// A group's select and taps, loaded once for both rows.
struct group_shape {
    __m256i select;
    __m256i taps[6];
};

inline group_shape shape_of(const down_row_group& shape) {
    group_shape s;
    s.select = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.select));
    for (int32_t q = 0; q < 6; ++q) {
        s.taps[q] = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.taps[q]));
    }
    return s;
}

// The eight outputs of one group of one row, shifted.
inline __m256i group_sums(const int16_t* src, const down_row_group& group, const group_shape& s,
                          __m256i start) {
    const int16_t* low_half = src + group.base[0];
    __m256i acc = start;
    if (down_group_shares_window(group)) {
        for (int32_t q = 0; q < 6; ++q) {
            const __m256i window =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(low_half + 2 * q));
            acc = _mm256_add_epi32(
                acc, _mm256_madd_epi16(_mm256_shuffle_epi8(window, s.select), s.taps[q]));
        }
    } else {
        const int16_t* high_half = src + group.base[1];
        for (int32_t q = 0; q < 6; ++q) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low_half + 2 * q));
            const __m128i high =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(high_half + 2 * q));
            const __m256i window = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
            acc = _mm256_add_epi32(
                acc, _mm256_madd_epi16(_mm256_shuffle_epi8(window, s.select), s.taps[q]));
        }
    }
    return _mm256_srai_epi32(acc, 14);
}

// Eight 32-bit results as eight bytes, saturated to 0 ... 255.
inline void store_8_bytes(__m256i v, uint8_t* out) {
    const __m128i words =
        _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

}  // namespace

void down_filter_groups_two_rows_avx2(const int16_t* src0, const int16_t* src1,
                                      const down_row_group* groups, const int32_t* first,
                                      const int32_t* phase, const int16_t (*taps)[down_row_taps],
                                      int32_t bias, int32_t count, uint8_t* out0, uint8_t* out1) {
    const __m256i start = _mm256_set1_epi32(bias);
    // The packs work within each 128-bit half; the permutation puts the
    // 4-byte groups of four groups' outputs back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int32_t n = 0;
    for (; n + 32 <= count; n += 32) {
        const int32_t g = n / 8;
        __m256i words0[2], words1[2];
        for (int32_t pair = 0; pair < 2; ++pair) {
            const down_row_group& a = groups[g + 2 * pair];
            const down_row_group& b = groups[g + 2 * pair + 1];
            const group_shape sa = shape_of(groups[a.pattern]);
            const __m256i a0 = group_sums(src0, a, sa, start);
            const __m256i a1 = group_sums(src1, a, sa, start);
            const group_shape sb = shape_of(groups[b.pattern]);
            words0[pair] = _mm256_packs_epi32(a0, group_sums(src0, b, sb, start));
            words1[pair] = _mm256_packs_epi32(a1, group_sums(src1, b, sb, start));
        }
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out0 + n),
            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words0[0], words0[1]), order));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out1 + n),
            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words1[0], words1[1]), order));
    }
    for (; n + 8 <= count; n += 8) {
        const down_row_group& group = groups[n / 8];
        const group_shape s = shape_of(groups[group.pattern]);
        store_8_bytes(group_sums(src0, group, s, start), out0 + n);
        store_8_bytes(group_sums(src1, group, s, start), out1 + n);
    }
    if (n < count) {
        down_filter_row_c(src0, first + n, phase + n, taps, bias, count - n, out0 + n);
        down_filter_row_c(src1, first + n, phase + n, taps, bias, count - n, out1 + n);
    }
}

}  // namespace dsp_internal

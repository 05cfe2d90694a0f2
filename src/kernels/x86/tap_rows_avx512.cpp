// AVX-512 row kernels of the enlargers. The column passes are the shared
// bodies (simd/tap_columns_body.h) on the 512-bit vocabulary, the rest
// through the AVX2 variants. The row passes take sixteen outputs per step:
// one window of 32 samples from the first output's first tap, and per tap
// pair a word permutation across the whole register that puts each output's
// two samples in its 32-bit lane (so the outputs may start anywhere within
// the window), vpmaddwd with the pair weights of the four blocks, which lie
// in order in the plan. The arithmetic is that of the scalar references:
// exact products and sums in 32 bits, an arithmetic shift and a clip.
#include "simd/vec512_avx512.h"
// The bodies after the vocabulary they are written in.
#include "kernels/simd/tap_block_layout.h"
#include "kernels/simd/tap_columns_body.h"
#include "kernels/tap_rows.h"
#include "kernels/x86/tap_rows_x86.h"

namespace dsp_internal {

void lanczos_rows_avx512(const uint8_t* const rows[6], const int16_t w[6], int32_t n,
                         uint8_t* out) {
    lanczos_rows_body<lanczos_rows_avx2>(rows, w, n, out);
}

void sixtap_rows_avx512(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out) {
    sixtap_rows_body<sixtap_rows_avx2>(rows, w, n, out);
}

namespace {

// The largest offset of an output's first tap from the step's first output
// that its three pairs (offset + 2q, + 1) still find within the window.
constexpr int32_t widest_offset = 32 - 2 * 2 - 2;

inline __m512i window_of(const uint8_t* p) { return load_widen_u8(p); }
inline __m512i window_of(const int16_t* p) { return load(p); }

// Sixteen outputs from output i on, while the step's outputs lie within
// reach of one window (an enlargement's always do); from a step whose
// outputs do not, the scalar reference makes the rest.
template <typename Element, int32_t shift>
void wide_row(const Element* p, const tap_plan& plan, int32_t rounding, uint8_t* out) {
    const block_layout layout = layout_of(plan);
    const int32_t* first = plan.first;
    const __m512i start = _mm512_set1_epi32(rounding);
    const __m512i limit = _mm512_set1_epi32(widest_offset);
    const __m512i next_word = _mm512_set1_epi32(1 << 16);
    const __m512i next_pair = _mm512_set1_epi16(2);
    int32_t i = 0;
    for (; i + 16 <= plan.count; i += 16) {
        const int32_t base = first[i];
        const __m512i offsets =
            _mm512_sub_epi32(_mm512_loadu_si512(first + i), _mm512_set1_epi32(base));
        if (_mm512_cmpgt_epu32_mask(offsets, limit) != 0) break;
        // Lane l of the index: words offset[l] and offset[l] + 1.
        __m512i index = _mm512_add_epi32(_mm512_or_si512(offsets, _mm512_slli_epi32(offsets, 16)),
                                         next_word);
        const __m512i window = window_of(p + base);
        const int32_t block = i / tap_block;
        __m512i acc = start;
        for (int32_t q = 0; q < 3; ++q) {
            const __m512i weights = load(layout.pair_weight[q] + 8 * block);
            acc = _mm512_add_epi32(
                acc, _mm512_madd_epi16(_mm512_permutexvar_epi16(index, window), weights));
            index = _mm512_add_epi16(index, next_pair);
        }
        // Clipping below at 0 first lets the unsigned narrowing clip above.
        const __m512i shifted =
            _mm512_max_epi32(_mm512_srai_epi32(acc, shift), _mm512_setzero_si512());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm512_cvtusepi32_epi8(shifted));
    }
    if constexpr (sizeof(Element) == 1) {
        lanczos_row_from_c(p, plan, i, out);
    } else {
        sixtap_row_from_c(p, plan, i, out);
    }
}

}  // namespace

void lanczos_row_avx512(const uint8_t* p, const tap_plan& plan, uint8_t* out) {
    wide_row<uint8_t, 12>(p, plan, 0, out);
}

void sixtap_row_avx512(const int16_t* p, const tap_plan& plan, uint8_t* out) {
    wide_row<int16_t, 11>(p, plan, 1025, out);
}

}  // namespace dsp_internal

// AVX2 row passes of an enlargement by 2: 16 inputs give 32 outputs per
// step, the tail through the scalar reference.
//
// For inputs j ... j + 15 the six taps of both outputs are the 16-bit
// samples at offsets 0 ... 5 from first + j. Tap pair q takes the vectors at
// offsets 2q and 2q + 1; their 16-bit unpacks hold (x[j + 2q], x[j + 2q + 1])
// in each 32-bit lane, for inputs 0-3 | 8-11 (low) and 4-7 | 12-15 (high),
// and vpmaddwd with the pair's weights adds both products. The sums are those
// of the reference exactly: every product fits 32 bits and the six of one
// output stay below 2^30 in magnitude (|weights| <= 4096).
#include <immintrin.h>

#include <cstddef>

#include "kernels/x86/tap_doubling_x86.h"

namespace dsp_internal {

namespace {

__m256i word_pair(int16_t first, int16_t second) {
    return _mm256_set1_epi32(
        static_cast<int32_t>(static_cast<uint16_t>(first) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16)));
}

__m256i samples(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

__m256i samples(const int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The sums of the even and the odd outputs of inputs j ... j + 15, each as
// (inputs 0-3 | 8-11, inputs 4-7 | 12-15).
template <typename Element>
void doubled_sums(const Element* x, const __m256i even[3], const __m256i odd[3], __m256i e[2],
                  __m256i o[2]) {
    e[0] = e[1] = o[0] = o[1] = _mm256_setzero_si256();
    __m256i next = samples(x);
    for (int q = 0; q < 3; ++q) {
        const __m256i a = next;
        const __m256i b = samples(x + 2 * q + 1);
        if (q < 2) next = samples(x + 2 * q + 2);
        const __m256i low = _mm256_unpacklo_epi16(a, b);
        const __m256i high = _mm256_unpackhi_epi16(a, b);
        e[0] = _mm256_add_epi32(e[0], _mm256_madd_epi16(low, even[q]));
        e[1] = _mm256_add_epi32(e[1], _mm256_madd_epi16(high, even[q]));
        o[0] = _mm256_add_epi32(o[0], _mm256_madd_epi16(low, odd[q]));
        o[1] = _mm256_add_epi32(o[1], _mm256_madd_epi16(high, odd[q]));
    }
}

// Outputs 0 ... 31 of the step from the final 32-bit values. The packs
// give the even and the odd values of inputs 0-7 | 8-15 in order; their
// unpacks interleave them into outputs 0-7 | 16-23 and 8-15 | 24-31, and
// the byte pack (saturating, so clipping to 0 ... 255) puts each half's
// outputs back in order.
void store_interleaved(const __m256i e[2], const __m256i o[2], uint8_t* out) {
    const __m256i even = _mm256_packs_epi32(e[0], e[1]);
    const __m256i odd = _mm256_packs_epi32(o[0], o[1]);
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_unpacklo_epi16(even, odd), _mm256_unpackhi_epi16(even, odd));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
}

struct weight_pairs {
    __m256i even[3];
    __m256i odd[3];
    explicit weight_pairs(const doubling_row& d) {
        for (int q = 0; q < 3; ++q) {
            even[q] = word_pair(d.even[2 * q], d.even[2 * q + 1]);
            odd[q] = word_pair(d.odd[2 * q], d.odd[2 * q + 1]);
        }
    }
};

}  // namespace

void lanczos_doubling_avx2(const uint8_t* p, const tap_plan& plan, const doubling_row& d,
                           uint8_t* out) {
    const weight_pairs w(d);
    const uint8_t* x = p + d.first;
    int32_t i = 0;
    for (; i + 32 <= plan.count; i += 32) {
        __m256i e[2], o[2];
        doubled_sums(x + i / 2, w.even, w.odd, e, o);
        // Arithmetic shifts: the sums are truncated toward minus infinity.
        for (int h = 0; h < 2; ++h) {
            e[h] = _mm256_srai_epi32(e[h], 12);
            o[h] = _mm256_srai_epi32(o[h], 12);
        }
        store_interleaved(e, o, out + i);
    }
    lanczos_row_from_c(p, plan, i, out);
}

void sixtap_doubling_avx2(const int16_t* p, const tap_plan& plan, const doubling_row& d,
                          uint8_t* out) {
    const weight_pairs w(d);
    const int16_t* x = p + d.first;
    const __m256i rounding = _mm256_set1_epi32(1025);
    int32_t i = 0;
    for (; i + 32 <= plan.count; i += 32) {
        __m256i e[2], o[2];
        doubled_sums(x + i / 2, w.even, w.odd, e, o);
        for (int h = 0; h < 2; ++h) {
            e[h] = _mm256_srai_epi32(_mm256_add_epi32(e[h], rounding), 11);
            o[h] = _mm256_srai_epi32(_mm256_add_epi32(o[h], rounding), 11);
        }
        store_interleaved(e, o, out + i);
    }
    sixtap_row_from_c(p, plan, i, out);
}

}  // namespace dsp_internal

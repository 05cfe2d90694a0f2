// AVX-512 halving kernels of the dyadic fast path: the algorithms of the
// shared bodies (simd/dyadic_rows_body.h) on 512-bit registers, written with
// the intrinsics themselves, the rest of each line through the AVX2 variant.
#include <immintrin.h>

#include "kernels/dyadic_rows.h"
#include "kernels/x86/dyadic_rows_x86.h"

namespace dsp_internal {

namespace {

inline __m512i load512(const void* p) { return _mm512_loadu_si512(p); }

inline __m512i byte_pair(int32_t first, int32_t second) {
    return _mm512_set1_epi16(
        static_cast<int16_t>(static_cast<uint16_t>((first & 0xff) | ((second & 0xff) << 8))));
}

inline __m512i word_pair(int32_t first, int32_t second) {
    return _mm512_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(first) & 0xffffu) |
                                                  (static_cast<uint32_t>(second) << 16)));
}

// Thirty-two columns of the vertical half-band filter as words, rounded and
// shifted to samples, not yet clipped, from the offset sums of the rows that
// share a tap (see halve_columns in the body).
inline __m512i halve_folded(__m512i outer, __m512i second, __m512i third, __m512i fourth,
                            __m512i inner, __m512i centre) {
    const __m512i a = word_pair(2, -4), b = word_pair(-3, 5), d = word_pair(19, 26);
    const __m512i rounding = _mm512_set1_epi32(2048 - 64 * halving_sum_offset);
    __m512i lo = _mm512_add_epi32(rounding, _mm512_madd_epi16(_mm512_unpacklo_epi16(outer, second), a));
    __m512i hi = _mm512_add_epi32(rounding, _mm512_madd_epi16(_mm512_unpackhi_epi16(outer, second), a));
    lo = _mm512_add_epi32(lo, _mm512_madd_epi16(_mm512_unpacklo_epi16(third, fourth), b));
    hi = _mm512_add_epi32(hi, _mm512_madd_epi16(_mm512_unpackhi_epi16(third, fourth), b));
    lo = _mm512_add_epi32(lo, _mm512_madd_epi16(_mm512_unpacklo_epi16(inner, centre), d));
    hi = _mm512_add_epi32(hi, _mm512_madd_epi16(_mm512_unpackhi_epi16(inner, centre), d));
    return _mm512_packs_epi32(_mm512_srai_epi32(lo, 12), _mm512_srai_epi32(hi, 12));
}

inline __m512i halve_columns32(const int16_t* const* rows, int32_t c) {
    return halve_folded(_mm512_add_epi16(load512(rows[0] + c), load512(rows[12] + c)),
                        _mm512_add_epi16(load512(rows[2] + c), load512(rows[10] + c)),
                        _mm512_add_epi16(load512(rows[3] + c), load512(rows[9] + c)),
                        _mm512_add_epi16(load512(rows[4] + c), load512(rows[8] + c)),
                        _mm512_add_epi16(load512(rows[5] + c), load512(rows[7] + c)),
                        load512(rows[6] + c));
}

}  // namespace

// halve_row_body's tap pairs on 512-bit registers, with two changes. The
// outer taps, 2 on bytes 2j - 6 and 2j + 6, share one multiply: a byte blend
// puts both samples into one 16-bit lane (the windows from 2j - 6 and from
// 2j + 5 hold them in its low and its high byte). And full-register loads at
// unaligned addresses split across two cache lines, taking twice the load
// bandwidth, so the windows from 2j - 4, 2j and 2j + 4 are cut from the two
// registers that cover bytes 2j - 32 ... 2j + 95 (one aligned load per step
// where the line is, the other kept from the step before). Every byte read
// lies within 32 bytes of the outputs' input samples, inside the margins.
// No product pair reaches the multiply's saturation (at most 45 * 255), and
// the 16-bit adds wrap, so the two partial sums may be formed in any order:
// their total lies within the offset range.
void halve_row_avx512(const uint8_t* p, int32_t n, int16_t* h) {
    const __m512i outer = byte_pair(2, 2), t1 = byte_pair(-4, -3), t2 = byte_pair(5, 19),
                  t3 = byte_pair(26, 19), t4 = byte_pair(5, -3), t5 = byte_pair(-4, 0);
    const __m512i offset = _mm512_set1_epi16(static_cast<int16_t>(halving_sum_offset));
    const __mmask64 high_bytes = 0xaaaaaaaaaaaaaaaaull;
    int32_t j = 0;
    if (n >= 32) {
        __m512i low = load512(p - 32);
        for (; j + 32 <= n; j += 32) {
            const uint8_t* first = p + 2 * j - 6;
            const __m512i high = load512(p + 2 * j + 32);
            const __m512i ends = _mm512_mask_blend_epi8(high_bytes, load512(first), load512(first + 11));
            __m512i even = _mm512_add_epi16(offset, _mm512_maddubs_epi16(ends, outer));
            __m512i odd = _mm512_maddubs_epi16(_mm512_alignr_epi32(high, low, 7), t1);
            even = _mm512_add_epi16(even, _mm512_maddubs_epi16(load512(first + 4), t2));
            odd = _mm512_add_epi16(odd, _mm512_maddubs_epi16(_mm512_alignr_epi32(high, low, 8), t3));
            even = _mm512_add_epi16(even, _mm512_maddubs_epi16(load512(first + 8), t4));
            odd = _mm512_add_epi16(odd, _mm512_maddubs_epi16(_mm512_alignr_epi32(high, low, 9), t5));
            _mm512_storeu_si512(h + j, _mm512_add_epi16(even, odd));
            low = high;
        }
    }
    halve_row_avx2(p + 2 * j, n - j, h + j);
}

void halve_rows_avx512(const int16_t* const rows[13], int32_t n, uint8_t* out) {
    // The in-lane narrowing leaves the 128-bit quarters of its two inputs
    // interleaved; the permutation puts them back in column order.
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    // A local copy: the byte stores could alias the caller's pointer array,
    // which would have the loop reload every pointer in every step.
    const int16_t* local[13];
    for (int t = 0; t < 13; ++t) local[t] = rows[t];
    int32_t c = 0;
    for (; c + 64 <= n; c += 64) {
        const __m512i packed =
            _mm512_packus_epi16(halve_columns32(local, c), halve_columns32(local, c + 32));
        _mm512_storeu_si512(out + c, _mm512_permutexvar_epi64(order, packed));
    }
    // Chroma lines of 1920-wide pictures end on half a step.
    if (c + 32 <= n) {
        const __m512i half = halve_columns32(local, c);
        const __m512i packed = _mm512_permutexvar_epi64(order, _mm512_packus_epi16(half, half));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), _mm512_castsi512_si256(packed));
        c += 32;
    }
    const int16_t* rest[13];
    for (int t = 0; t < 13; ++t) rest[t] = rows[t] + c;
    halve_rows_avx2(rest, n - c, out + c);
}

}  // namespace dsp_internal

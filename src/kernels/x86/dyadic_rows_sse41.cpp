// SSE4.1 row kernels of the dyadic fast path: 16 columns per step, the tail
// through the scalar reference.
//
// The 8-bit filters multiply unsigned samples by signed byte taps with
// pmaddubsw, which adds adjacent products into 16 bits with saturation; no
// pair of taps used here can reach it (at most 255 * (26 + 19) = 11475), and
// every partial sum of a filter stays inside its full range, which fits 16
// bits. Sums that need more than 16 bits are formed with pmaddwd in 32.
#include <smmintrin.h>

#include "kernels/dyadic_rows.h"
#include "kernels/x86/dyadic_rows_x86.h"

namespace {

// Two signed byte taps for pmaddubsw: `first` on the even byte of each
// 16-bit pair, `second` on the odd one.
__m128i byte_taps(int first, int second) {
    return _mm_set1_epi16(static_cast<int16_t>((first & 0xff) | ((second & 0xff) << 8)));
}

// Two 16-bit taps for pmaddwd.
__m128i word_taps(int first, int second) {
    return _mm_set1_epi32(
        static_cast<int32_t>((first & 0xffff) | (static_cast<uint32_t>(second) << 16)));
}

__m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
void store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// half_sample_taps on byte pairs (x0, x1), (x2, x3), (x4, x5) given as the
// interleaved bytes of the six inputs; 16-bit sums.
__m128i half_sample_pairs(__m128i x01, __m128i x23, __m128i x45) {
    const __m128i s = _mm_add_epi16(_mm_maddubs_epi16(x01, byte_taps(1, -5)),
                                    _mm_maddubs_epi16(x23, byte_taps(20, 20)));
    return _mm_add_epi16(s, _mm_maddubs_epi16(x45, byte_taps(-5, 1)));
}

}  // namespace

void double_luma_row_sse41(const uint8_t* p, int32_t n, uint8_t* out) {
    const __m128i sixteen = _mm_set1_epi16(16);
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        const __m128i m2 = load(p + c - 2), m1 = load(p + c - 1), p0 = load(p + c),
                      p1 = load(p + c + 1), p2 = load(p + c + 2), p3 = load(p + c + 3);
        const __m128i lo = half_sample_pairs(_mm_unpacklo_epi8(m2, m1), _mm_unpacklo_epi8(p0, p1),
                                             _mm_unpacklo_epi8(p2, p3));
        const __m128i hi = half_sample_pairs(_mm_unpackhi_epi8(m2, m1), _mm_unpackhi_epi8(p0, p1),
                                             _mm_unpackhi_epi8(p2, p3));
        // Arithmetic shifts floor the negative sums, which the unsigned
        // saturation of the pack then clips to 0.
        const __m128i odd = _mm_packus_epi16(_mm_srai_epi16(_mm_add_epi16(lo, sixteen), 5),
                                             _mm_srai_epi16(_mm_add_epi16(hi, sixteen), 5));
        store(out + 2 * c, _mm_unpacklo_epi8(p0, odd));
        store(out + 2 * c + 16, _mm_unpackhi_epi8(p0, odd));
    }
    double_luma_row_c(p + c, n - c, out + 2 * c);
}

void half_sample_rows_sse41(const uint8_t* const rows[6], int32_t n, int16_t* v) {
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        __m128i r[6];
        for (int t = 0; t < 6; ++t) r[t] = load(rows[t] + c);
        store(v + c, half_sample_pairs(_mm_unpacklo_epi8(r[0], r[1]), _mm_unpacklo_epi8(r[2], r[3]),
                                       _mm_unpacklo_epi8(r[4], r[5])));
        store(v + c + 8,
              half_sample_pairs(_mm_unpackhi_epi8(r[0], r[1]), _mm_unpackhi_epi8(r[2], r[3]),
                                _mm_unpackhi_epi8(r[4], r[5])));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    half_sample_rows_c(rest, n - c, v + c);
}

namespace {

// Eight odd outputs of double_luma_sums from v at column c: the pair sums of
// the symmetric taps stay within -5100 ... 21420 for the contract's range,
// and the rounding term rides along as a fourth "sample" with tap 1.
__m128i luma_sums_odd(const int16_t* v) {
    const __m128i a = _mm_add_epi16(load(v), load(v + 1));
    const __m128i b = _mm_add_epi16(load(v - 1), load(v + 2));
    const __m128i e = _mm_add_epi16(load(v - 2), load(v + 3));
    const __m128i half = _mm_set1_epi16(512);
    const __m128i ab = word_taps(20, -5), one = word_taps(1, 1);
    const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), ab),
                                     _mm_madd_epi16(_mm_unpacklo_epi16(e, half), one));
    const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), ab),
                                     _mm_madd_epi16(_mm_unpackhi_epi16(e, half), one));
    return _mm_packs_epi32(_mm_srai_epi32(lo, 10), _mm_srai_epi32(hi, 10));
}

__m128i luma_sums_even(const int16_t* v) {
    return _mm_srai_epi16(_mm_add_epi16(load(v), _mm_set1_epi16(16)), 5);
}

}  // namespace

void double_luma_sums_sse41(const int16_t* v, int32_t n, uint8_t* out) {
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        const __m128i even = _mm_packus_epi16(luma_sums_even(v + c), luma_sums_even(v + c + 8));
        const __m128i odd = _mm_packus_epi16(luma_sums_odd(v + c), luma_sums_odd(v + c + 8));
        store(out + 2 * c, _mm_unpacklo_epi8(even, odd));
        store(out + 2 * c + 16, _mm_unpackhi_epi8(even, odd));
    }
    double_luma_sums_c(v + c, n - c, out + 2 * c);
}

void double_chroma_rows_sse41(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out) {
    const __m128i ones = byte_taps(1, 1);
    const __m128i two = _mm_set1_epi16(2);
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        const __m128i a0 = load(a + c), a1 = load(a + c + 1), b0 = load(b + c),
                      b1 = load(b + c + 1);
        // pavgb rounds halves up, as (x + y + 1) >> 1 does.
        const __m128i even = _mm_avg_epu8(a0, b0);
        const __m128i lo = _mm_add_epi16(_mm_maddubs_epi16(_mm_unpacklo_epi8(a0, a1), ones),
                                         _mm_maddubs_epi16(_mm_unpacklo_epi8(b0, b1), ones));
        const __m128i hi = _mm_add_epi16(_mm_maddubs_epi16(_mm_unpackhi_epi8(a0, a1), ones),
                                         _mm_maddubs_epi16(_mm_unpackhi_epi8(b0, b1), ones));
        const __m128i odd = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(lo, two), 2),
                                             _mm_srli_epi16(_mm_add_epi16(hi, two), 2));
        store(out + 2 * c, _mm_unpacklo_epi8(even, odd));
        store(out + 2 * c + 16, _mm_unpackhi_epi8(even, odd));
    }
    double_chroma_rows_c(a + c, b + c, n - c, out + 2 * c);
}

// Output j pairs the taps (t, t + 1) on the bytes 2j - 6 + t, so one load
// per tap pair feeds eight outputs; the tap after the last (2j + 7) weighs
// 0 and only needs to be readable. Starting from the offset, every partial
// sum stays within -16384 ... 7076.
void halve_row_sse41(const uint8_t* p, int32_t n, int16_t* h) {
    const __m128i taps[7] = {byte_taps(2, 0),   byte_taps(-4, -3), byte_taps(5, 19),
                             byte_taps(26, 19), byte_taps(5, -3),  byte_taps(-4, 0),
                             byte_taps(2, 0)};
    const __m128i offset = _mm_set1_epi16(static_cast<int16_t>(halving_sum_offset));
    int32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const uint8_t* first = p + 2 * j - 6;
        __m128i sum = offset;
        for (int m = 0; m < 7; ++m) {
            sum = _mm_add_epi16(sum, _mm_maddubs_epi16(load(first + 2 * m), taps[m]));
        }
        store(h + j, sum);
    }
    halve_row_c(p + 2 * j, n - j, h + j);
}

namespace {

// Eight columns of the vertical half-band filter, rounded and shifted to
// samples. The rows that share a tap are added first: two offset sums lie
// within -32768 ... 14152. The three pmaddwd pairs then give the taps'
// sum over the offset values, which falls short of the true sum by the
// offset times the taps' total of 64; the rounding term makes it up.
__m128i halve_columns(const int16_t* const rows[13], int32_t c) {
    const __m128i outer = _mm_add_epi16(load(rows[0] + c), load(rows[12] + c));   // tap 2
    const __m128i second = _mm_add_epi16(load(rows[2] + c), load(rows[10] + c));  // -4
    const __m128i third = _mm_add_epi16(load(rows[3] + c), load(rows[9] + c));    // -3
    const __m128i fourth = _mm_add_epi16(load(rows[4] + c), load(rows[8] + c));   // 5
    const __m128i inner = _mm_add_epi16(load(rows[5] + c), load(rows[7] + c));    // 19
    const __m128i centre = load(rows[6] + c);                                     // 26
    const __m128i a = word_taps(2, -4), b = word_taps(-3, 5), d = word_taps(19, 26);
    const __m128i rounding = _mm_set1_epi32(2048 - 64 * halving_sum_offset);
    __m128i lo = _mm_add_epi32(rounding, _mm_madd_epi16(_mm_unpacklo_epi16(outer, second), a));
    __m128i hi = _mm_add_epi32(rounding, _mm_madd_epi16(_mm_unpackhi_epi16(outer, second), a));
    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(third, fourth), b));
    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(third, fourth), b));
    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(inner, centre), d));
    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(inner, centre), d));
    // Below 2^21 in magnitude: the shifted values fit 16 bits before the
    // clipping pack.
    return _mm_packs_epi32(_mm_srai_epi32(lo, 12), _mm_srai_epi32(hi, 12));
}

}  // namespace

void halve_rows_sse41(const int16_t* const rows[13], int32_t n, uint8_t* out) {
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        store(out + c, _mm_packus_epi16(halve_columns(rows, c), halve_columns(rows, c + 8)));
    }
    const int16_t* rest[13];
    for (int t = 0; t < 13; ++t) rest[t] = rows[t] + c;
    halve_rows_c(rest, n - c, out + c);
}

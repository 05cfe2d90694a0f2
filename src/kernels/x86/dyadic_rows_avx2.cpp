// AVX2 row kernels of the dyadic fast path: 32 columns per step (16 for the
// kernels on 16-bit sums); the rest goes to the SSE4.1 variant, which takes
// 16 at a time and leaves its own tail to the scalar reference.
//
// The arithmetic is that of the SSE4.1 variants (dyadic_rows_sse41.cpp): byte
// taps through pmaddubsw where every sum fits 16 bits, pmaddwd pairs where
// it does not. The unpack and pack instructions work within each 128-bit
// half, so results come out with the halves' columns interleaved; each
// kernel restores the column order before it stores, as noted.
#include <immintrin.h>

#include "kernels/dyadic_rows.h"
#include "kernels/x86/dyadic_rows_x86.h"

namespace {

__m256i byte_taps(int first, int second) {
    return _mm256_set1_epi16(static_cast<int16_t>((first & 0xff) | ((second & 0xff) << 8)));
}

__m256i word_taps(int first, int second) {
    return _mm256_set1_epi32(
        static_cast<int32_t>((first & 0xffff) | (static_cast<uint32_t>(second) << 16)));
}

__m256i load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
void store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

__m256i half_sample_pairs(__m256i x01, __m256i x23, __m256i x45) {
    const __m256i s = _mm256_add_epi16(_mm256_maddubs_epi16(x01, byte_taps(1, -5)),
                                       _mm256_maddubs_epi16(x23, byte_taps(20, 20)));
    return _mm256_add_epi16(s, _mm256_maddubs_epi16(x45, byte_taps(-5, 1)));
}

// Stores the 64 output bytes of 32 columns: samples at even positions from
// `even`, at odd positions from `odd`, both in column order. The byte
// unpacks give columns 0-7 | 16-23 and 8-15 | 24-31.
void store_interleaved(uint8_t* out, __m256i even, __m256i odd) {
    const __m256i lo = _mm256_unpacklo_epi8(even, odd);
    const __m256i hi = _mm256_unpackhi_epi8(even, odd);
    store(out, _mm256_permute2x128_si256(lo, hi, 0x20));
    store(out + 32, _mm256_permute2x128_si256(lo, hi, 0x31));
}

}  // namespace

void double_luma_row_avx2(const uint8_t* p, int32_t n, uint8_t* out) {
    const __m256i sixteen = _mm256_set1_epi16(16);
    int32_t c = 0;
    for (; c + 32 <= n; c += 32) {
        const __m256i m2 = load(p + c - 2), m1 = load(p + c - 1), p0 = load(p + c),
                      p1 = load(p + c + 1), p2 = load(p + c + 2), p3 = load(p + c + 3);
        // Columns 0-7 | 16-23 and 8-15 | 24-31; the pack below puts them
        // back in order.
        const __m256i lo =
            half_sample_pairs(_mm256_unpacklo_epi8(m2, m1), _mm256_unpacklo_epi8(p0, p1),
                              _mm256_unpacklo_epi8(p2, p3));
        const __m256i hi =
            half_sample_pairs(_mm256_unpackhi_epi8(m2, m1), _mm256_unpackhi_epi8(p0, p1),
                              _mm256_unpackhi_epi8(p2, p3));
        const __m256i odd =
            _mm256_packus_epi16(_mm256_srai_epi16(_mm256_add_epi16(lo, sixteen), 5),
                                _mm256_srai_epi16(_mm256_add_epi16(hi, sixteen), 5));
        store_interleaved(out + 2 * c, p0, odd);
    }
    double_luma_row_sse41(p + c, n - c, out + 2 * c);
}

void half_sample_rows_avx2(const uint8_t* const rows[6], int32_t n, int16_t* v) {
    int32_t c = 0;
    for (; c + 32 <= n; c += 32) {
        __m256i r[6];
        for (int t = 0; t < 6; ++t) r[t] = load(rows[t] + c);
        const __m256i lo =
            half_sample_pairs(_mm256_unpacklo_epi8(r[0], r[1]), _mm256_unpacklo_epi8(r[2], r[3]),
                              _mm256_unpacklo_epi8(r[4], r[5]));
        const __m256i hi =
            half_sample_pairs(_mm256_unpackhi_epi8(r[0], r[1]), _mm256_unpackhi_epi8(r[2], r[3]),
                              _mm256_unpackhi_epi8(r[4], r[5]));
        store(v + c, _mm256_permute2x128_si256(lo, hi, 0x20));
        store(v + c + 16, _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    const uint8_t* rest[6];
    for (int t = 0; t < 6; ++t) rest[t] = rows[t] + c;
    half_sample_rows_sse41(rest, n - c, v + c);
}

namespace {

// Sixteen odd outputs of double_luma_sums, in column order: the 16-bit
// unpacks give columns 0-3 | 8-11 and 4-7 | 12-15, which the pack of the
// two restores.
__m256i luma_sums_odd(const int16_t* v) {
    const __m256i a = _mm256_add_epi16(load(v), load(v + 1));
    const __m256i b = _mm256_add_epi16(load(v - 1), load(v + 2));
    const __m256i e = _mm256_add_epi16(load(v - 2), load(v + 3));
    const __m256i half = _mm256_set1_epi16(512);
    const __m256i ab = word_taps(20, -5), one = word_taps(1, 1);
    const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), ab),
                                        _mm256_madd_epi16(_mm256_unpacklo_epi16(e, half), one));
    const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), ab),
                                        _mm256_madd_epi16(_mm256_unpackhi_epi16(e, half), one));
    return _mm256_packs_epi32(_mm256_srai_epi32(lo, 10), _mm256_srai_epi32(hi, 10));
}

}  // namespace

void double_luma_sums_avx2(const int16_t* v, int32_t n, uint8_t* out) {
    // After the pack each half holds 8 even then 8 odd samples of its
    // columns; the shuffle interleaves them within the half.
    const __m256i interleave =
        _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3,
                         11, 4, 12, 5, 13, 6, 14, 7, 15);
    const __m256i sixteen = _mm256_set1_epi16(16);
    int32_t c = 0;
    for (; c + 16 <= n; c += 16) {
        const __m256i even = _mm256_srai_epi16(_mm256_add_epi16(load(v + c), sixteen), 5);
        const __m256i packed = _mm256_packus_epi16(even, luma_sums_odd(v + c));
        store(out + 2 * c, _mm256_shuffle_epi8(packed, interleave));
    }
    double_luma_sums_sse41(v + c, n - c, out + 2 * c);
}

void double_chroma_rows_avx2(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out) {
    const __m256i ones = byte_taps(1, 1);
    const __m256i two = _mm256_set1_epi16(2);
    int32_t c = 0;
    for (; c + 32 <= n; c += 32) {
        const __m256i a0 = load(a + c), a1 = load(a + c + 1), b0 = load(b + c),
                      b1 = load(b + c + 1);
        const __m256i even = _mm256_avg_epu8(a0, b0);
        const __m256i lo =
            _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a0, a1), ones),
                             _mm256_maddubs_epi16(_mm256_unpacklo_epi8(b0, b1), ones));
        const __m256i hi =
            _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a0, a1), ones),
                             _mm256_maddubs_epi16(_mm256_unpackhi_epi8(b0, b1), ones));
        const __m256i odd = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(lo, two), 2),
                                                _mm256_srli_epi16(_mm256_add_epi16(hi, two), 2));
        store_interleaved(out + 2 * c, even, odd);
    }
    double_chroma_rows_sse41(a + c, b + c, n - c, out + 2 * c);
}

// pmaddubsw works on adjacent bytes of each 16-bit element, so the sixteen
// results of one load come out in column order.
void halve_row_avx2(const uint8_t* p, int32_t n, int16_t* h) {
    const __m256i taps[7] = {byte_taps(2, 0),   byte_taps(-4, -3), byte_taps(5, 19),
                             byte_taps(26, 19), byte_taps(5, -3),  byte_taps(-4, 0),
                             byte_taps(2, 0)};
    const __m256i offset = _mm256_set1_epi16(static_cast<int16_t>(halving_sum_offset));
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const uint8_t* first = p + 2 * j - 6;
        __m256i sum = offset;
        for (int m = 0; m < 7; ++m) {
            sum = _mm256_add_epi16(sum, _mm256_maddubs_epi16(load(first + 2 * m), taps[m]));
        }
        store(h + j, sum);
    }
    halve_row_sse41(p + 2 * j, n - j, h + j);
}

namespace {

// Sixteen columns of the vertical half-band filter, rounded and shifted, in
// column order (see halve_columns in the SSE4.1 variant): the 16-bit unpacks
// give columns 0-3 | 8-11 and 4-7 | 12-15, which the pack restores.
__m256i halve_columns(const int16_t* const rows[13], int32_t c) {
    const __m256i outer = _mm256_add_epi16(load(rows[0] + c), load(rows[12] + c));
    const __m256i second = _mm256_add_epi16(load(rows[2] + c), load(rows[10] + c));
    const __m256i third = _mm256_add_epi16(load(rows[3] + c), load(rows[9] + c));
    const __m256i fourth = _mm256_add_epi16(load(rows[4] + c), load(rows[8] + c));
    const __m256i inner = _mm256_add_epi16(load(rows[5] + c), load(rows[7] + c));
    const __m256i centre = load(rows[6] + c);
    const __m256i a = word_taps(2, -4), b = word_taps(-3, 5), d = word_taps(19, 26);
    const __m256i rounding = _mm256_set1_epi32(2048 - 64 * halving_sum_offset);
    __m256i lo =
        _mm256_add_epi32(rounding, _mm256_madd_epi16(_mm256_unpacklo_epi16(outer, second), a));
    __m256i hi =
        _mm256_add_epi32(rounding, _mm256_madd_epi16(_mm256_unpackhi_epi16(outer, second), a));
    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(third, fourth), b));
    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(third, fourth), b));
    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(inner, centre), d));
    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(inner, centre), d));
    return _mm256_packs_epi32(_mm256_srai_epi32(lo, 12), _mm256_srai_epi32(hi, 12));
}

}  // namespace

void halve_rows_avx2(const int16_t* const rows[13], int32_t n, uint8_t* out) {
    int32_t c = 0;
    for (; c + 32 <= n; c += 32) {
        // The pack interleaves the halves: columns 0-7, 16-23, 8-15, 24-31.
        const __m256i packed =
            _mm256_packus_epi16(halve_columns(rows, c), halve_columns(rows, c + 16));
        store(out + c, _mm256_permute4x64_epi64(packed, 0xd8));
    }
    const int16_t* rest[13];
    for (int t = 0; t < 13; ++t) rest[t] = rows[t] + c;
    halve_rows_sse41(rest, n - c, out + c);
}

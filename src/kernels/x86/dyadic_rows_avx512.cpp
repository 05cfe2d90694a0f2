// AVX-512 halving kernels of the dyadic fast path: the algorithms of the
// shared bodies (simd/dyadic_rows_body.h) on 512-bit registers, written with
// the intrinsics themselves (loads and tap constants from the 512-bit
// vocabulary, simd/vec512_avx512.h). The vertical pass hands the rest of a
// line to the AVX2 variant; the horizontal one reads rows in place and takes
// their ends itself.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "kernels/dyadic_rows.h"
#include "kernels/x86/dyadic_rows_x86.h"
#include "simd/vec512_avx512.h"

namespace dsp_internal {

namespace {

// Thirty-two columns of the vertical half-band filter as words, shifted to
// samples less halving_offset_samples, not yet clipped, from the offset sums
// of the rows that share a tap (see halve_columns in the body). With no
// rounding term the shift floors the offset sum; the term it leaves out is a
// whole 128 samples (halving_sum_offset), put back after the narrowing.
inline __m512i halve_folded(__m512i outer, __m512i second, __m512i third, __m512i fourth,
                            __m512i inner, __m512i centre) {
    static_assert(2048 - 64 * halving_sum_offset == halving_offset_samples * 4096,
                  "the offset must make up a whole number of samples");
    const __m512i a = word_taps(2, -4), b = word_taps(-3, 5), d = word_taps(19, 26);
    __m512i lo = _mm512_madd_epi16(_mm512_unpacklo_epi16(outer, second), a);
    __m512i hi = _mm512_madd_epi16(_mm512_unpackhi_epi16(outer, second), a);
    lo = _mm512_add_epi32(lo, _mm512_madd_epi16(_mm512_unpacklo_epi16(third, fourth), b));
    hi = _mm512_add_epi32(hi, _mm512_madd_epi16(_mm512_unpackhi_epi16(third, fourth), b));
    lo = _mm512_add_epi32(lo, _mm512_madd_epi16(_mm512_unpacklo_epi16(inner, centre), d));
    hi = _mm512_add_epi32(hi, _mm512_madd_epi16(_mm512_unpackhi_epi16(inner, centre), d));
    return _mm512_packs_epi32(_mm512_srai_epi32(lo, 12), _mm512_srai_epi32(hi, 12));
}

// Clipped samples from two halve_folded results: a signed narrowing clips
// to -128 ... 127, and flipping each byte's top bit adds the 128 back,
// which is the clip of the sample to 0 ... 255.
inline __m512i halve_narrow(__m512i first, __m512i second) {
    static_assert(halving_offset_samples == 128, "the top bit flip adds 128");
    return _mm512_xor_si512(_mm512_packs_epi16(first, second), _mm512_set1_epi8(-128));
}

inline __m512i halve_columns32(const int16_t* const* rows, int32_t c) {
    return halve_folded(_mm512_add_epi16(load(rows[0] + c), load(rows[12] + c)),
                        _mm512_add_epi16(load(rows[2] + c), load(rows[10] + c)),
                        _mm512_add_epi16(load(rows[3] + c), load(rows[9] + c)),
                        _mm512_add_epi16(load(rows[4] + c), load(rows[8] + c)),
                        _mm512_add_epi16(load(rows[5] + c), load(rows[7] + c)),
                        load(rows[6] + c));
}

// The taps of halve_row_body's pairs, as the steps below apply them.
struct halving_taps512 {
    __m512i outer = byte_taps(2, 2), t1 = byte_taps(-4, -3), t2 = byte_taps(5, 19),
            t3 = byte_taps(26, 19), t4 = byte_taps(5, -3), t5 = byte_taps(-4, 0);
    __m512i offset = _mm512_set1_epi16(static_cast<int16_t>(halving_sum_offset));
};

constexpr __mmask64 high_bytes = 0xaaaaaaaaaaaaaaaaull;

// The offset sums of 32 outputs j ... j + 31 from their windows: the bytes
// from 2j - 6 paired with those from 2j + 5 (ends), and the windows from
// 2j - 4, 2j - 2, 2j, 2j + 2 and 2j + 4.
inline __m512i halve_step(const halving_taps512& t, __m512i ends, __m512i from_m4, __m512i from_m2,
                          __m512i from_0, __m512i from_2, __m512i from_4) {
    __m512i even = _mm512_add_epi16(t.offset, _mm512_maddubs_epi16(ends, t.outer));
    __m512i odd = _mm512_maddubs_epi16(from_m4, t.t1);
    even = _mm512_add_epi16(even, _mm512_maddubs_epi16(from_m2, t.t2));
    odd = _mm512_add_epi16(odd, _mm512_maddubs_epi16(from_0, t.t3));
    even = _mm512_add_epi16(even, _mm512_maddubs_epi16(from_2, t.t4));
    odd = _mm512_add_epi16(odd, _mm512_maddubs_epi16(from_4, t.t5));
    return _mm512_add_epi16(even, odd);
}

// A step whose bytes 2j - 32 ... 2j + 95 are readable from p + 2j. Loads
// at unaligned addresses split across two cache lines, taking twice the load
// bandwidth, and the row comes from the outer caches: so only the two
// windows of the outer taps are loaded, and the others are cut from the
// registers low (2j - 32 ...) and high (2j + 32 ...): those at whole dwords
// by dword alignment, those from 2j - 2 and 2j + 2 by a byte alignment
// within 128-bit lanes (alignr_epi8 of the windows from x and x + 16 gives
// the window from x + r).
inline __m512i halve_step_loaded(const halving_taps512& t, const uint8_t* p, int32_t j, __m512i low,
                                 __m512i high) {
    const uint8_t* first = p + 2 * j - 6;
    const __m512i from_m4 = _mm512_alignr_epi32(high, low, 7);
    const __m512i from_12 = _mm512_alignr_epi32(high, low, 11);
    return halve_step(t, _mm512_mask_blend_epi8(high_bytes, load(first), load(first + 11)),
                      from_m4, _mm512_alignr_epi8(from_12, from_m4, 2),
                      _mm512_alignr_epi32(high, low, 8), _mm512_alignr_epi8(from_12, from_m4, 6),
                      _mm512_alignr_epi32(high, low, 9));
}

// The same step with every window cut from low and high alone, for the ends
// of a row, where those two registers are assembled with the edge samples.
inline __m512i halve_step_from_registers(const halving_taps512& t, __m512i low, __m512i high) {
    const __m512i from_m8 = _mm512_alignr_epi32(high, low, 6);
    const __m512i from_m4 = _mm512_alignr_epi32(high, low, 7);
    const __m512i from_8 = _mm512_alignr_epi32(high, low, 10);
    const __m512i from_12 = _mm512_alignr_epi32(high, low, 11);
    const __m512i ends = _mm512_mask_blend_epi8(high_bytes, _mm512_alignr_epi8(from_8, from_m8, 2),
                                                _mm512_alignr_epi8(from_12, from_m4, 9));
    return halve_step(t, ends, from_m4, _mm512_alignr_epi8(from_12, from_m4, 2),
                      _mm512_alignr_epi32(high, low, 8), _mm512_alignr_epi8(from_12, from_m4, 6),
                      _mm512_alignr_epi32(high, low, 9));
}

}  // namespace

// halve_row_body's tap pairs on 512-bit registers, 32 outputs a step, read
// from the plane's row itself. The outer taps, 2 on bytes 2j - 6 and 2j + 6,
// share one multiply: a byte blend puts both samples into one 16-bit lane
// (the windows from 2j - 6 and from 2j + 5 hold them in its low and its high
// byte). No product pair reaches the multiply's saturation (at most
// 45 * 255), and the 16-bit adds wrap, so the two partial sums may be formed
// in any order: their total lies within the offset range.
//
// Where a step's bytes 2j - 32 ... 2j + 95 lie in the row it loads them
// there; at the row's ends its two registers are loaded with masks that
// leave the bytes past the row unread and put the edge samples in their
// place, which is what the margins of a line hold. Reading the plane saves
// copying every row into a line first.
void halve_row_in_place_avx512(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                               const uint8_t* ahead) {
    if (n <= 0) return;
    // The registers of a step start 32 bytes before its first input sample:
    // a step from 1 ... 15 would need a shift by a byte count known only at
    // run time. The callers start rows at 0 or far inside.
    if (j0 > 0 && j0 < 16) {
        halve_row_in_place_c(row, w, j0, n, h, ahead);
        return;
    }
    const halving_taps512 t;
    const __m512i left_fill = _mm512_set1_epi8(static_cast<char>(row[0]));
    const __m512i right_fill = _mm512_set1_epi8(static_cast<char>(row[w - 1]));
    // Bytes row[at ... at + 63] for at >= 0, the edge sample past the end.
    const auto load_clamped = [&](int64_t at) {
        if (at + 64 <= w) return load(row + at);
        if (at >= w) return right_fill;
        const __mmask64 inside = (__mmask64{1} << (w - at)) - 1;
        return _mm512_mask_loadu_epi8(right_fill, inside, row + at);
    };
    // Outputs i ... i + count - 1, count <= 32, from registers assembled
    // with the edge samples.
    const auto edge_step = [&](int32_t i, int32_t count) {
        const int64_t at = 2 * int64_t{j0 + i} - 32;
        const __m512i low =
            at >= 0 ? load_clamped(at) : _mm512_alignr_epi32(load_clamped(0), left_fill, 8);
        const __m512i sums = halve_step_from_registers(t, low, load_clamped(at + 64));
        if (count == 32) {
            _mm512_storeu_si512(h + i, sums);
        } else {
            _mm512_mask_storeu_epi16(h + i, (__mmask32{1} << count) - 1, sums);
        }
    };
    // The steps that read the row itself start where their first register
    // is aligned (when the row's address allows it), at least 32 bytes in.
    const uintptr_t address = reinterpret_cast<uintptr_t>(row);
    int32_t start = std::max(j0, 16);
    if (address % 2 == 0) {
        const auto misaligned = static_cast<int32_t>((address + 2 * uint64_t(start) - 32) % 64);
        if (misaligned != 0) start += (64 - misaligned) / 2;
    }
    start = std::min(start - j0, n);
    int32_t i = 0;
    for (; i < start; i += 32) edge_step(i, std::min(32, start - i));
    i = start;
    // Steps whose bytes 2j - 32 ... 2j + 95 all lie in the row.
    const uint8_t* p = row + 2 * j0;
    if (i + 32 <= n && 2 * int64_t{j0 + i} + 96 <= w) {
        __m512i low = load(p + 2 * i - 32);
        for (; i + 32 <= n && 2 * int64_t{j0 + i} + 96 <= w; i += 32) {
            const __m512i high = load(p + 2 * i + 32);
            // The same bytes of the row ahead, asked for one step at a time:
            // the requests cost next to nothing on rows already cached.
            if (ahead != nullptr) {
                _mm_prefetch(reinterpret_cast<const char*>(ahead + 2 * (j0 + i) + 32), _MM_HINT_T0);
            }
            _mm512_storeu_si512(h + i, halve_step_loaded(t, p, i, low, high));
            low = high;
        }
    }
    for (; i < n; i += 32) edge_step(i, std::min(32, n - i));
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
        const __m512i packed = halve_narrow(halve_columns32(local, c), halve_columns32(local, c + 32));
        _mm512_storeu_si512(out + c, _mm512_permutexvar_epi64(order, packed));
    }
    // Chroma lines of 1920-wide pictures end on half a step.
    if (c + 32 <= n) {
        const __m512i half = halve_columns32(local, c);
        const __m512i packed = _mm512_permutexvar_epi64(order, halve_narrow(half, half));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), _mm512_castsi512_si256(packed));
        c += 32;
    }
    if (c == n) return;
    const int16_t* rest[13];
    for (int t = 0; t < 13; ++t) rest[t] = rows[t] + c;
    halve_rows_avx2(rest, n - c, out + c);
}

}  // namespace dsp_internal

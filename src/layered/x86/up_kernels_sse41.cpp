// SSE4.1 row kernels of the enlarger: one group of 8 outputs per step
// horizontally, 16 samples per step vertically, tails through the scalar
// references.
//
// Exactness: pmaddubsw multiplies unsigned samples by signed taps and adds
// pairs with signed saturation, which never engages because the taps of an
// output sum to at most 127 in absolute value (127 * 255 < 32767); the
// 16-bit additions after it stay in range for the same reason. pmaddwd forms
// exact 32-bit products and pair sums of 16-bit values. The saturating packs
// clip to 0 ... 255 exactly as the references do.
#include <smmintrin.h>

#include "layered/up_kernels.h"
#include "layered/x86/up_kernels_x86.h"

namespace {

__m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
void store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// Two 16-bit taps side by side, as pmaddwd pairs them: the first in the low half.
__m128i tap_pair(int16_t first, int16_t second) {
    const uint32_t bits = static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                          (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16);
    return _mm_set1_epi32(static_cast<int32_t>(bits));
}

// Eight vertical sums of two row pairs, shifted and packed to 16 bits.
__m128i vertical_eight(__m128i a, __m128i b, __m128i c, __m128i d, __m128i t01, __m128i t23) {
    const __m128i low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), t01),
                                      _mm_madd_epi16(_mm_unpacklo_epi16(c, d), t23));
    const __m128i high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), t01),
                                       _mm_madd_epi16(_mm_unpackhi_epi16(c, d), t23));
    return _mm_packs_epi32(_mm_srai_epi32(low, 10), _mm_srai_epi32(high, 10));
}

__m128i vertical_eight2(__m128i a, __m128i b, __m128i t01) {
    const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi16(a, b), t01);
    const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi16(a, b), t01);
    return _mm_packs_epi32(_mm_srai_epi32(low, 10), _mm_srai_epi32(high, 10));
}

}  // namespace

void up_h_luma_sse41(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    const __m128i b = _mm_set1_epi16(bias);
    for (int32_t g = 0; g < table.groups; ++g) {
        const __m128i window = load(row + table.base[g]);
        const uint8_t* ctrl = table.ctrl + 32 * g;
        const int8_t* taps = table.taps + 32 * g;
        // Outputs 0-3 and 4-7: four samples each, multiplied and added in pairs.
        const __m128i first = _mm_maddubs_epi16(_mm_shuffle_epi8(window, load(ctrl)), load(taps));
        const __m128i second =
            _mm_maddubs_epi16(_mm_shuffle_epi8(window, load(ctrl + 16)), load(taps + 16));
        store(out + up_group_outputs * g, _mm_add_epi16(_mm_hadd_epi16(first, second), b));
    }
}

void up_h_chroma_sse41(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    const __m128i b = _mm_set1_epi16(bias);
    for (int32_t g = 0; g < table.groups; ++g) {
        const __m128i window = load(row + table.base[g]);
        const __m128i sums = _mm_maddubs_epi16(_mm_shuffle_epi8(window, load(table.ctrl + 16 * g)),
                                               load(table.taps + 16 * g));
        store(out + up_group_outputs * g, _mm_add_epi16(sums, b));
    }
}

void up_v_luma_sse41(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                     const int16_t* taps, uint8_t* out, int32_t count) {
    const __m128i t01 = tap_pair(taps[0], taps[1]);
    const __m128i t23 = tap_pair(taps[2], taps[3]);
    int32_t c = 0;
    for (; c + 16 <= count; c += 16) {
        const __m128i x =
            vertical_eight(load(r0 + c), load(r1 + c), load(r2 + c), load(r3 + c), t01, t23);
        const __m128i y = vertical_eight(load(r0 + c + 8), load(r1 + c + 8), load(r2 + c + 8),
                                         load(r3 + c + 8), t01, t23);
        store(out + c, _mm_packus_epi16(x, y));
    }
    up_v_luma_c(r0 + c, r1 + c, r2 + c, r3 + c, taps, out + c, count - c);
}

void up_v_chroma_sse41(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                       int32_t count) {
    const __m128i t01 = tap_pair(taps[0], taps[1]);
    int32_t c = 0;
    for (; c + 16 <= count; c += 16) {
        const __m128i x = vertical_eight2(load(r0 + c), load(r1 + c), t01);
        const __m128i y = vertical_eight2(load(r0 + c + 8), load(r1 + c + 8), t01);
        store(out + c, _mm_packus_epi16(x, y));
    }
    up_v_chroma_c(r0 + c, r1 + c, taps, out + c, count - c);
}

void up_mid_luma_sse41(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                       uint8_t* out, int32_t count) {
    // Byte pairs (inner, outer) times (19, -3): 19 * inner - 3 * outer.
    const __m128i taps = _mm_set1_epi16(static_cast<int16_t>(0xfd13));
    const __m128i round = _mm_set1_epi16(16);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i va = load(a + i), vb = load(b + i), vc = load(c + i), vd = load(d + i);
        const __m128i low = _mm_add_epi16(_mm_maddubs_epi16(_mm_unpacklo_epi8(vb, va), taps),
                                          _mm_maddubs_epi16(_mm_unpacklo_epi8(vc, vd), taps));
        const __m128i high = _mm_add_epi16(_mm_maddubs_epi16(_mm_unpackhi_epi8(vb, va), taps),
                                           _mm_maddubs_epi16(_mm_unpackhi_epi8(vc, vd), taps));
        store(out + i, _mm_packus_epi16(_mm_srai_epi16(_mm_add_epi16(low, round), 5),
                                        _mm_srai_epi16(_mm_add_epi16(high, round), 5)));
    }
    up_mid_luma_c(a + i, b + i, c + i, d + i, out + i, count - i);
}

void up_mid_chroma_sse41(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) store(out + i, _mm_avg_epu8(load(a + i), load(b + i)));
    up_mid_chroma_c(a + i, b + i, out + i, count - i);
}

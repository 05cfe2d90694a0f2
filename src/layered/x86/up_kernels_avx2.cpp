// AVX2 row kernels of the enlarger: two groups of 8 outputs per step
// horizontally, 32 samples per step vertically, tails through the scalar
// references. The arithmetic is that of the SSE4.1 variants (see there for
// why no saturation engages); the 256-bit forms work within 128-bit lanes,
// and the comments say where a permutation puts the lanes back in order.
#include <immintrin.h>

#include "core/x86/unfolded_load.h"
#include "layered/up_kernels.h"
#include "layered/x86/up_kernels_x86.h"

namespace {

__m128i load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
__m256i load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
void store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
void store128(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

__m256i tap_pair(int16_t first, int16_t second) {
    const uint32_t bits = static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                          (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16);
    return _mm256_set1_epi32(static_cast<int32_t>(bits));
}

// Sixteen vertical sums, shifted and packed to 16 bits in sample order: the
// in-lane unpacks split each lane into its low and high four samples, and
// the in-lane pack joins them again.
__m256i vertical_sixteen(__m256i a, __m256i b, __m256i c, __m256i d, __m256i t01, __m256i t23) {
    const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), t01),
                                         _mm256_madd_epi16(_mm256_unpacklo_epi16(c, d), t23));
    const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), t01),
                                          _mm256_madd_epi16(_mm256_unpackhi_epi16(c, d), t23));
    return _mm256_packs_epi32(_mm256_srai_epi32(low, 10), _mm256_srai_epi32(high, 10));
}

__m256i vertical_sixteen2(__m256i a, __m256i b, __m256i t01) {
    const __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), t01);
    const __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), t01);
    return _mm256_packs_epi32(_mm256_srai_epi32(low, 10), _mm256_srai_epi32(high, 10));
}

// 32 bytes from two runs of sixteen 16-bit values: the in-lane pack leaves
// the 8-byte blocks in the order 0, 2, 1, 3.
__m256i pack_bytes(__m256i first, __m256i second) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xd8);
}

// 16 bytes from one run of sixteen 16-bit values.
__m128i pack_bytes_half(__m256i values) {
    return _mm256_castsi256_si128(
        _mm256_permute4x64_epi64(_mm256_packus_epi16(values, values), 0xd8));
}

}  // namespace

void up_h_luma_avx2(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    const __m256i b = _mm256_set1_epi16(bias);
    int32_t g = 0;
    for (; g + 2 <= table.groups; g += 2) {
        // Each group's window in both lanes; its 32 offsets pick outputs 0-3
        // into the low lane and 4-7 into the high lane.
        const __m256i w0 = _mm256_broadcastsi128_si256(load128(row + table.base[g]));
        const __m256i w1 = _mm256_broadcastsi128_si256(load128(row + table.base[g + 1]));
        const uint8_t* ctrl = table.ctrl + 32 * g;
        const int8_t* taps = table.taps + 32 * g;
        const __m256i p0 = _mm256_maddubs_epi16(_mm256_shuffle_epi8(w0, load(ctrl)), load(taps));
        const __m256i p1 =
            _mm256_maddubs_epi16(_mm256_shuffle_epi8(w1, load(ctrl + 32)), load(taps + 32));
        // Per lane: four outputs of group g, then four of group g + 1; the
        // 8-byte blocks are g 0-3, g+1 0-3, g 4-7, g+1 4-7.
        const __m256i sums = _mm256_permute4x64_epi64(_mm256_hadd_epi16(p0, p1), 0xd8);
        store(out + up_group_outputs * g, _mm256_add_epi16(sums, b));
    }
    if (g < table.groups) {
        const up_h_table last{table.base + g, table.ctrl + 32 * g, table.taps + 32 * g, 1};
        up_h_luma_c(row, last, bias, out + up_group_outputs * g);
    }
}

void up_h_chroma_avx2(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    const __m256i b = _mm256_set1_epi16(bias);
    int32_t g = 0;
    for (; g + 2 <= table.groups; g += 2) {
        // Group g's window in the low lane, group g + 1's in the high lane.
        const __m256i windows =
            _mm256_inserti128_si256(_mm256_castsi128_si256(load128(row + table.base[g])),
                                    load128(row + table.base[g + 1]), 1);
        const __m256i sums = _mm256_maddubs_epi16(
            _mm256_shuffle_epi8(windows, load(table.ctrl + 16 * g)), load(table.taps + 16 * g));
        store(out + up_group_outputs * g, _mm256_add_epi16(sums, b));
    }
    if (g < table.groups) {
        const up_h_table last{table.base + g, table.ctrl + 16 * g, table.taps + 16 * g, 1};
        up_h_chroma_c(row, last, bias, out + up_group_outputs * g);
    }
}

void up_v_luma_avx2(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                    const int16_t* taps, uint8_t* out, int32_t count) {
    const __m256i t01 = tap_pair(taps[0], taps[1]);
    const __m256i t23 = tap_pair(taps[2], taps[3]);
    int32_t c = 0;
    for (; c + 32 <= count; c += 32) {
        const __m256i x = vertical_sixteen(load_unfolded(r0 + c), load_unfolded(r1 + c),
                                           load_unfolded(r2 + c), load_unfolded(r3 + c), t01, t23);
        const __m256i y =
            vertical_sixteen(load_unfolded(r0 + c + 16), load_unfolded(r1 + c + 16),
                             load_unfolded(r2 + c + 16), load_unfolded(r3 + c + 16), t01, t23);
        store(out + c, pack_bytes(x, y));
    }
    if (c + 16 <= count) {
        const __m256i x =
            vertical_sixteen(load(r0 + c), load(r1 + c), load(r2 + c), load(r3 + c), t01, t23);
        store128(out + c, pack_bytes_half(x));
        c += 16;
    }
    up_v_luma_c(r0 + c, r1 + c, r2 + c, r3 + c, taps, out + c, count - c);
}

void up_v_chroma_avx2(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                      int32_t count) {
    const __m256i t01 = tap_pair(taps[0], taps[1]);
    int32_t c = 0;
    for (; c + 32 <= count; c += 32) {
        const __m256i x = vertical_sixteen2(load_unfolded(r0 + c), load_unfolded(r1 + c), t01);
        const __m256i y =
            vertical_sixteen2(load_unfolded(r0 + c + 16), load_unfolded(r1 + c + 16), t01);
        store(out + c, pack_bytes(x, y));
    }
    if (c + 16 <= count) {
        store128(out + c, pack_bytes_half(vertical_sixteen2(load(r0 + c), load(r1 + c), t01)));
        c += 16;
    }
    up_v_chroma_c(r0 + c, r1 + c, taps, out + c, count - c);
}

void up_mid_luma_avx2(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                      uint8_t* out, int32_t count) {
    // Byte pairs (inner, outer) times (19, -3): 19 * inner - 3 * outer. The
    // in-lane unpacks and the in-lane pack cancel out, so no permutation.
    const __m256i taps = _mm256_set1_epi16(static_cast<int16_t>(0xfd13));
    const __m256i round = _mm256_set1_epi16(16);
    int32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i va = load_unfolded(a + i), vb = load_unfolded(b + i),
                      vc = load_unfolded(c + i), vd = load_unfolded(d + i);
        const __m256i low =
            _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(vb, va), taps),
                             _mm256_maddubs_epi16(_mm256_unpacklo_epi8(vc, vd), taps));
        const __m256i high =
            _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(vb, va), taps),
                             _mm256_maddubs_epi16(_mm256_unpackhi_epi8(vc, vd), taps));
        store(out + i, _mm256_packus_epi16(_mm256_srai_epi16(_mm256_add_epi16(low, round), 5),
                                           _mm256_srai_epi16(_mm256_add_epi16(high, round), 5)));
    }
    up_mid_luma_c(a + i, b + i, c + i, d + i, out + i, count - i);
}

void up_mid_chroma_avx2(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    int32_t i = 0;
    for (; i + 32 <= count; i += 32) store(out + i, _mm256_avg_epu8(load(a + i), load(b + i)));
    up_mid_chroma_c(a + i, b + i, out + i, count - i);
}

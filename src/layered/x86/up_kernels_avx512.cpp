// AVX-512 row kernels of the enlarger. The vertical ones are the shared
// bodies (simd/up_kernels_body.h) on the 512-bit vocabulary, their tails
// through the AVX2 variants. The horizontal ones take four groups of 8
// outputs per step, one group's window per 128-bit block (chroma) or each
// window in two blocks (luma, whose 32 offsets pick outputs 0-3 into the
// first and 4-7 into the second); the arithmetic is that of the shared bodies.
#include "simd/vec512_avx512.h"
// The bodies after the vocabulary they are written in.
#include "layered/simd/up_kernels_body.h"
#include "layered/up_kernels.h"
#include "layered/x86/up_kernels_x86.h"

namespace dsp_internal {

namespace {

__m128i load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// Two groups' windows, each in two adjacent blocks.
__m512i doubled_windows(const uint8_t* first, const uint8_t* second) {
    return _mm512_inserti64x4(
        _mm512_castsi256_si512(_mm256_broadcastsi128_si256(load128(first))),
        _mm256_broadcastsi128_si256(load128(second)), 1);
}

}  // namespace

void up_h_luma_avx512(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    const __m512i b = splat_s16(bias);
    const __m512i ones = splat_s16(1);
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    int32_t g = 0;
    for (; g + 4 <= table.groups; g += 4) {
        const uint8_t* ctrl = table.ctrl + 32 * g;
        const int8_t* taps = table.taps + 32 * g;
        const __m512i w01 = doubled_windows(row + table.base[g], row + table.base[g + 1]);
        const __m512i w23 = doubled_windows(row + table.base[g + 2], row + table.base[g + 3]);
        // Two products per output, then their 32-bit sum per output: exact,
        // and within 16 bits by the contract, so the narrowing never clips.
        const __m512i p01 = _mm512_maddubs_epi16(_mm512_shuffle_epi8(w01, load(ctrl)), load(taps));
        const __m512i p23 =
            _mm512_maddubs_epi16(_mm512_shuffle_epi8(w23, load(ctrl + 64)), load(taps + 64));
        const __m512i sums = _mm512_permutexvar_epi64(
            order, _mm512_packs_epi32(_mm512_madd_epi16(p01, ones), _mm512_madd_epi16(p23, ones)));
        store(out + up_group_outputs * g, _mm512_add_epi16(sums, b));
    }
    if (g < table.groups) {
        const up_h_table rest{table.base + g, table.ctrl + 32 * g, table.taps + 32 * g,
                              table.groups - g};
        up_h_luma_avx2(row, rest, bias, out + up_group_outputs * g);
    }
}

void up_h_chroma_avx512(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    const __m512i b = splat_s16(bias);
    int32_t g = 0;
    for (; g + 4 <= table.groups; g += 4) {
        __m512i windows = _mm512_castsi128_si512(load128(row + table.base[g]));
        windows = _mm512_inserti32x4(windows, load128(row + table.base[g + 1]), 1);
        windows = _mm512_inserti32x4(windows, load128(row + table.base[g + 2]), 2);
        windows = _mm512_inserti32x4(windows, load128(row + table.base[g + 3]), 3);
        const __m512i sums = _mm512_maddubs_epi16(
            _mm512_shuffle_epi8(windows, load(table.ctrl + 16 * g)), load(table.taps + 16 * g));
        store(out + up_group_outputs * g, _mm512_add_epi16(sums, b));
    }
    if (g < table.groups) {
        const up_h_table rest{table.base + g, table.ctrl + 16 * g, table.taps + 16 * g,
                              table.groups - g};
        up_h_chroma_avx2(row, rest, bias, out + up_group_outputs * g);
    }
}

void up_v_luma_avx512(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                      const int16_t* taps, uint8_t* out, int32_t count) {
    up_v_luma_body<up_v_luma_avx2>(r0, r1, r2, r3, taps, out, count);
}

void up_v_chroma_avx512(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                        int32_t count) {
    up_v_chroma_body<up_v_chroma_avx2>(r0, r1, taps, out, count);
}

void up_mid_luma_avx512(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                        uint8_t* out, int32_t count) {
    up_mid_luma_body<up_mid_luma_avx2>(a, b, c, d, out, count);
}

void up_mid_chroma_avx512(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    up_mid_chroma_body<up_mid_chroma_avx2>(a, b, out, count);
}

}  // namespace dsp_internal

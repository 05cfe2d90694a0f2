// AVX2 row kernels of the enlarger. The vertical ones are the shared bodies
// (simd/up_kernels_body.h) on the AVX2 vocabulary, their tails through the
// SSE4.1 variants. The horizontal ones are written for 256-bit registers:
// two groups of 8 outputs per step, each group's window broadcast to both
// 128-bit lanes or one group per lane; the arithmetic is that of the shared
// bodies (see there for why no saturation engages), and the comments say
// where a permutation puts the lanes back in order.
#include "simd/vec256_avx2.h"
// The bodies after the vocabulary they are written in.
#include "layered/simd/up_kernels_body.h"
#include "layered/up_kernels.h"
#include "layered/x86/up_kernels_x86.h"

namespace dsp_internal {

namespace {

__m128i load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

}  // namespace

void up_h_luma_avx2(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out) {
    const __m256i b = splat_s16(bias);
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
    const __m256i b = splat_s16(bias);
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
    up_v_luma_body<up_v_luma_sse41>(r0, r1, r2, r3, taps, out, count);
}

void up_v_chroma_avx2(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                      int32_t count) {
    up_v_chroma_body<up_v_chroma_sse41>(r0, r1, taps, out, count);
}

void up_mid_luma_avx2(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                      uint8_t* out, int32_t count) {
    up_mid_luma_body<up_mid_luma_sse41>(a, b, c, d, out, count);
}

void up_mid_chroma_avx2(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    up_mid_chroma_body<up_mid_chroma_sse41>(a, b, out, count);
}

}  // namespace dsp_internal

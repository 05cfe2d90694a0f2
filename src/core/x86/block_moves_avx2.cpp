// AVX2 row kernels of the block moves: 32 samples per step, the tail through
// the scalar reference.
#include <immintrin.h>

#include "core/block_moves.h"
#include "core/x86/block_moves_x86.h"

namespace dsp_internal {

void widen_row_avx2(const uint8_t* src, int32_t* dst, int32_t count) {
    int32_t c = 0;
    for (; c + 32 <= count; c += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + c));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + c + 16));
        __m256i* out = reinterpret_cast<__m256i*>(dst + c);
        _mm256_storeu_si256(out + 0, _mm256_cvtepu8_epi32(low));
        _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8)));
        _mm256_storeu_si256(out + 2, _mm256_cvtepu8_epi32(high));
        _mm256_storeu_si256(out + 3, _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8)));
    }
    widen_row_c(src + c, dst + c, count - c);
}

void narrow_row_avx2(const int32_t* src, uint8_t* dst, int32_t count) {
    // Masked to 0 ... 255, so the saturating packs change nothing. The packs
    // work within each 128-bit half: after both, the eight 4-byte groups hold
    // samples 0-3, 8-11, 16-19, 24-27, 4-7, 12-15, 20-23, 28-31, which the
    // final permutation puts back in order.
    const __m256i low_byte = _mm256_set1_epi32(0xff);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int32_t c = 0;
    for (; c + 32 <= count; c += 32) {
        const __m256i* in = reinterpret_cast<const __m256i*>(src + c);
        const __m256i a = _mm256_and_si256(_mm256_loadu_si256(in + 0), low_byte);
        const __m256i b = _mm256_and_si256(_mm256_loadu_si256(in + 1), low_byte);
        const __m256i d = _mm256_and_si256(_mm256_loadu_si256(in + 2), low_byte);
        const __m256i e = _mm256_and_si256(_mm256_loadu_si256(in + 3), low_byte);
        const __m256i packed =
            _mm256_packus_epi16(_mm256_packus_epi32(a, b), _mm256_packus_epi32(d, e));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + c),
                            _mm256_permutevar8x32_epi32(packed, order));
    }
    narrow_row_c(src + c, dst + c, count - c);
}

}  // namespace dsp_internal

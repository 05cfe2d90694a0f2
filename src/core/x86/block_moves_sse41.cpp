// SSE4.1 row kernels of the block moves: 16 samples per step, the tail
// through the scalar reference.
#include <smmintrin.h>

#include "core/block_moves.h"
#include "core/x86/block_moves_x86.h"

void widen_row_sse41(const uint8_t* src, int32_t* dst, int32_t count) {
    int32_t c = 0;
    for (; c + 16 <= count; c += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + c));
        __m128i* out = reinterpret_cast<__m128i*>(dst + c);
        _mm_storeu_si128(out + 0, _mm_cvtepu8_epi32(bytes));
        _mm_storeu_si128(out + 1, _mm_cvtepu8_epi32(_mm_srli_si128(bytes, 4)));
        _mm_storeu_si128(out + 2, _mm_cvtepu8_epi32(_mm_srli_si128(bytes, 8)));
        _mm_storeu_si128(out + 3, _mm_cvtepu8_epi32(_mm_srli_si128(bytes, 12)));
    }
    widen_row_c(src + c, dst + c, count - c);
}

void narrow_row_sse41(const int32_t* src, uint8_t* dst, int32_t count) {
    // Masking to the low byte first leaves values 0 ... 255, which both
    // saturating packs pass through unchanged.
    const __m128i low_byte = _mm_set1_epi32(0xff);
    int32_t c = 0;
    for (; c + 16 <= count; c += 16) {
        const __m128i* in = reinterpret_cast<const __m128i*>(src + c);
        const __m128i a = _mm_and_si128(_mm_loadu_si128(in + 0), low_byte);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(in + 1), low_byte);
        const __m128i d = _mm_and_si128(_mm_loadu_si128(in + 2), low_byte);
        const __m128i e = _mm_and_si128(_mm_loadu_si128(in + 3), low_byte);
        const __m128i words = _mm_packus_epi16(_mm_packus_epi32(a, b), _mm_packus_epi32(d, e));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + c), words);
    }
    narrow_row_c(src + c, dst + c, count - c);
}

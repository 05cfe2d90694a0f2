// The 512-bit vector vocabulary for AVX-512 (F and BW): the operations of
// vec128_sse41.h on four 128-bit blocks at once, as far as the bodies written
// for every width use them. Include only from files compiled with the
// AVX-512 flags, before a shared kernel body; everything has internal
// linkage.
//
// As the AVX-512 instructions do, interleave and narrow work within each
// 128-bit block; the *_in_order narrowing puts the blocks' quarters back in
// memory order with one permutation.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace dsp_internal {

namespace {

using vec = __m512i;
constexpr int32_t vec_bytes = 64;

inline vec load(const void* p) { return _mm512_loadu_si512(p); }
// As in the 256-bit vocabulary: a load feeding both interleaves stays one
// instruction instead of being folded into each as a memory operand.
inline vec load_shared(const void* p) {
    vec v = load(p);
    __asm__("" : "+v"(v));
    return v;
}
inline vec load_widen_u8(const void* p) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(static_cast<const __m256i*>(p)));
}
inline void store(void* p, vec v) { _mm512_storeu_si512(p, v); }

inline vec zero() { return _mm512_setzero_si512(); }

inline vec splat_s16(int16_t x) { return _mm512_set1_epi16(x); }
inline vec splat_s32(int32_t x) { return _mm512_set1_epi32(x); }
inline vec byte_taps(int32_t first, int32_t second) {
    return splat_s16(
        static_cast<int16_t>(static_cast<uint16_t>((first & 0xff) | ((second & 0xff) << 8))));
}
inline vec word_taps(int32_t first, int32_t second) {
    return splat_s32(static_cast<int32_t>((static_cast<uint32_t>(first) & 0xffffu) |
                                          (static_cast<uint32_t>(second) << 16)));
}

inline vec add_s16(vec a, vec b) { return _mm512_add_epi16(a, b); }
inline vec add_s32(vec a, vec b) { return _mm512_add_epi32(a, b); }
inline vec shift_right_s16(vec v, int n) { return _mm512_srai_epi16(v, static_cast<unsigned>(n)); }
inline vec shift_right_s32(vec v, int n) { return _mm512_srai_epi32(v, static_cast<unsigned>(n)); }
inline vec average_u8(vec a, vec b) { return _mm512_avg_epu8(a, b); }

inline vec interleave_low_u8(vec a, vec b) { return _mm512_unpacklo_epi8(a, b); }
inline vec interleave_high_u8(vec a, vec b) { return _mm512_unpackhi_epi8(a, b); }
inline vec interleave_low_s16(vec a, vec b) { return _mm512_unpacklo_epi16(a, b); }
inline vec interleave_high_s16(vec a, vec b) { return _mm512_unpackhi_epi16(a, b); }

inline vec mul_add_u8_s8(vec a, vec b) { return _mm512_maddubs_epi16(a, b); }
inline vec mul_add_s16(vec a, vec b) { return _mm512_madd_epi16(a, b); }

inline vec narrow_s32_to_s16(vec a, vec b) { return _mm512_packs_epi32(a, b); }
inline vec narrow_s16_to_u8(vec a, vec b) { return _mm512_packus_epi16(a, b); }
// The in-block narrowing leaves the 64-bit quarters in the order a0 b0 a1 b1
// a2 b2 a3 b3; the permutation makes it a0 a1 a2 a3 b0 b1 b2 b3.
inline vec narrow_s16_to_u8_in_order(vec a, vec b) {
    return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7),
                                    narrow_s16_to_u8(a, b));
}

// The in-block interleaves leave lo with the low half of each block's
// columns and hi with the high half; the permutations store them in order.
inline void store_halves_s16(int16_t* p, vec lo, vec hi) {
    store(p, _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), hi));
    store(p + vec_bytes / 2,
          _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), hi));
}

}  // namespace

}  // namespace dsp_internal

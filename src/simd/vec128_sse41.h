// The 128-bit vector vocabulary for SSE4.1. Include only from files compiled
// with -msse4.1, after which a shared kernel body (src/*/simd/*_body.h) is
// included: everything here and there has internal linkage, so no function
// compiled for this instruction set can be picked by the linker for another.
//
// One register type, `vec`; every operation names the lane type it works on.
// Each operation is defined by what the SSE instruction of the same meaning
// does, including its saturation, so that vec128_neon.h can give exactly the
// same results lane for lane and the bodies keep one exactness argument.
#pragma once

#include <smmintrin.h>

#include <cstdint>
#include <cstring>

namespace dsp_internal {

namespace {

using vec = __m128i;
constexpr int32_t vec_bytes = 16;

inline vec load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
// 8 bytes into the low half, the high half 0.
inline vec load_low8(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
// A load whose value feeds more than one operation (see vec256_avx2.h).
inline vec load_shared(const void* p) { return load(p); }
// vec_bytes / 2 bytes, each widened without sign to a 16-bit lane.
inline vec load_widen_u8(const void* p) { return _mm_cvtepu8_epi16(load_low8(p)); }
inline void store(void* p, vec v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// The low 4 bytes.
inline void store_low4(void* p, vec v) {
    const int32_t bits = _mm_cvtsi128_si32(v);
    std::memcpy(p, &bits, 4);
}

inline vec zero() { return _mm_setzero_si128(); }
inline vec splat_u8(uint8_t x) { return _mm_set1_epi8(static_cast<char>(x)); }
inline vec splat_s16(int16_t x) { return _mm_set1_epi16(x); }
inline vec splat_s32(int32_t x) { return _mm_set1_epi32(x); }
// Two 8-bit taps per 16-bit lane for mul_add_u8_s8: `first` on the even byte.
inline vec byte_taps(int32_t first, int32_t second) {
    return splat_s16(
        static_cast<int16_t>(static_cast<uint16_t>((first & 0xff) | ((second & 0xff) << 8))));
}
// Two 16-bit taps per 32-bit lane for mul_add_s16: `first` in the low half.
inline vec word_taps(int32_t first, int32_t second) {
    return splat_s32(static_cast<int32_t>((static_cast<uint32_t>(first) & 0xffffu) |
                                          (static_cast<uint32_t>(second) << 16)));
}

inline vec and_bits(vec a, vec b) { return _mm_and_si128(a, b); }
inline vec add_s16(vec a, vec b) { return _mm_add_epi16(a, b); }
inline vec add_s32(vec a, vec b) { return _mm_add_epi32(a, b); }
inline vec shift_right_s16(vec v, int n) { return _mm_srai_epi16(v, n); }
inline vec shift_right_u16(vec v, int n) { return _mm_srli_epi16(v, n); }
inline vec shift_right_s32(vec v, int n) { return _mm_srai_epi32(v, n); }
// (a + b + 1) >> 1 per byte.
inline vec average_u8(vec a, vec b) { return _mm_avg_epu8(a, b); }

// Lanes 0-7 (low) or 8-15 (high) of a and b, alternating, a first.
inline vec interleave_low_u8(vec a, vec b) { return _mm_unpacklo_epi8(a, b); }
inline vec interleave_high_u8(vec a, vec b) { return _mm_unpackhi_epi8(a, b); }
inline vec interleave_low_s16(vec a, vec b) { return _mm_unpacklo_epi16(a, b); }
inline vec interleave_high_s16(vec a, vec b) { return _mm_unpackhi_epi16(a, b); }

// Unsigned bytes of `a` times signed bytes of `b`, adjacent products added
// into 16 bits with signed saturation.
inline vec mul_add_u8_s8(vec a, vec b) { return _mm_maddubs_epi16(a, b); }
// 16-bit lanes multiplied, adjacent products added into 32 bits (modulo 2^32).
inline vec mul_add_s16(vec a, vec b) { return _mm_madd_epi16(a, b); }
// Adjacent lanes added (modulo), a's pairs in the low half.
inline vec pair_add_s16(vec a, vec b) { return _mm_hadd_epi16(a, b); }
inline vec pair_add_s32(vec a, vec b) { return _mm_hadd_epi32(a, b); }

// Narrowing with saturation, a in the low half of each 128-bit block: the
// inverse of an interleave_low / interleave_high pair.
inline vec narrow_s32_to_s16(vec a, vec b) { return _mm_packs_epi32(a, b); }
inline vec narrow_s32_to_u16(vec a, vec b) { return _mm_packus_epi32(a, b); }
inline vec narrow_s16_to_u8(vec a, vec b) { return _mm_packus_epi16(a, b); }
// The same with the lanes of a, then those of b, in memory order.
inline vec narrow_s32_to_s16_in_order(vec a, vec b) { return narrow_s32_to_s16(a, b); }
inline vec narrow_s16_to_u8_in_order(vec a, vec b) { return narrow_s16_to_u8(a, b); }

// 2 * vec_bytes bytes a[0], b[0], a[1], b[1], ...
inline void store_interleaved_u8(uint8_t* p, vec a, vec b) {
    store(p, interleave_low_u8(a, b));
    store(p + vec_bytes, interleave_high_u8(a, b));
}
// 16-bit results made from the interleave_low (lo) and interleave_high (hi)
// halves of each 128-bit block, stored in memory order.
inline void store_halves_s16(int16_t* p, vec lo, vec hi) {
    store(p, lo);
    store(p + vec_bytes / 2, hi);
}

// Byte i of the result is table[index[i] & 15], or 0 where index[i] has its
// top bit set.
inline vec shuffle_u8(vec table, vec index) { return _mm_shuffle_epi8(table, index); }

}  // namespace

}  // namespace dsp_internal

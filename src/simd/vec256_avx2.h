// The 256-bit vector vocabulary for AVX2: the operations of vec128_sse41.h
// on two 128-bit blocks at once. Include only from files compiled with
// -mavx2, before a shared kernel body; everything has internal linkage.
//
// As the AVX2 instructions do, interleave, narrow, pair_add and shuffle work
// within each 128-bit block. A body that interleaves and narrows again gets
// its lanes back in order; where it needs memory order across the blocks it
// says so with the *_in_order narrowings and the two stores below, which put
// the blocks back with one permutation.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace dsp_internal {

namespace {

using vec = __m256i;
constexpr int32_t vec_bytes = 32;

inline vec load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
// Left to itself the compiler folds a load that feeds two instructions (the
// low and the high interleave of a pair of rows, typically) into each of them
// as a memory operand, loading the data twice; on the machines we timed such
// loops ran markedly slower. The empty asm keeps the load an instruction of
// its own.
inline vec load_shared(const void* p) {
    vec v = load(p);
    __asm__("" : "+x"(v));
    return v;
}
inline vec load_widen_u8(const void* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(static_cast<const __m128i*>(p)));
}
inline void store(void* p, vec v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

inline vec zero() { return _mm256_setzero_si256(); }
inline vec splat_u8(uint8_t x) { return _mm256_set1_epi8(static_cast<char>(x)); }
inline vec splat_s16(int16_t x) { return _mm256_set1_epi16(x); }
inline vec splat_s32(int32_t x) { return _mm256_set1_epi32(x); }
inline vec byte_taps(int32_t first, int32_t second) {
    return splat_s16(
        static_cast<int16_t>(static_cast<uint16_t>((first & 0xff) | ((second & 0xff) << 8))));
}
inline vec word_taps(int32_t first, int32_t second) {
    return splat_s32(static_cast<int32_t>((static_cast<uint32_t>(first) & 0xffffu) |
                                          (static_cast<uint32_t>(second) << 16)));
}

inline vec and_bits(vec a, vec b) { return _mm256_and_si256(a, b); }
inline vec add_s16(vec a, vec b) { return _mm256_add_epi16(a, b); }
inline vec add_s32(vec a, vec b) { return _mm256_add_epi32(a, b); }
inline vec shift_right_s16(vec v, int n) { return _mm256_srai_epi16(v, n); }
inline vec shift_right_u16(vec v, int n) { return _mm256_srli_epi16(v, n); }
inline vec shift_right_s32(vec v, int n) { return _mm256_srai_epi32(v, n); }
inline vec average_u8(vec a, vec b) { return _mm256_avg_epu8(a, b); }

inline vec interleave_low_u8(vec a, vec b) { return _mm256_unpacklo_epi8(a, b); }
inline vec interleave_high_u8(vec a, vec b) { return _mm256_unpackhi_epi8(a, b); }
inline vec interleave_low_s16(vec a, vec b) { return _mm256_unpacklo_epi16(a, b); }
inline vec interleave_high_s16(vec a, vec b) { return _mm256_unpackhi_epi16(a, b); }

inline vec mul_add_u8_s8(vec a, vec b) { return _mm256_maddubs_epi16(a, b); }
inline vec mul_add_s16(vec a, vec b) { return _mm256_madd_epi16(a, b); }
inline vec pair_add_s16(vec a, vec b) { return _mm256_hadd_epi16(a, b); }
inline vec pair_add_s32(vec a, vec b) { return _mm256_hadd_epi32(a, b); }
inline vec shuffle_u8(vec table, vec index) { return _mm256_shuffle_epi8(table, index); }

inline vec narrow_s32_to_s16(vec a, vec b) { return _mm256_packs_epi32(a, b); }
inline vec narrow_s32_to_u16(vec a, vec b) { return _mm256_packus_epi32(a, b); }
inline vec narrow_s16_to_u8(vec a, vec b) { return _mm256_packus_epi16(a, b); }
// The in-block narrowing leaves the 64-bit quarters in the order a0 b0 a1
// b1; the permutation makes it a0 a1 b0 b1.
inline vec narrow_s32_to_s16_in_order(vec a, vec b) {
    return _mm256_permute4x64_epi64(narrow_s32_to_s16(a, b), 0xd8);
}
inline vec narrow_s16_to_u8_in_order(vec a, vec b) {
    return _mm256_permute4x64_epi64(narrow_s16_to_u8(a, b), 0xd8);
}

// The in-block interleaves give a's lanes 0-7 | 16-23 and 8-15 | 24-31 with
// b's; the block permutation stores them in order.
inline void store_interleaved_u8(uint8_t* p, vec a, vec b) {
    const vec lo = interleave_low_u8(a, b);
    const vec hi = interleave_high_u8(a, b);
    store(p, _mm256_permute2x128_si256(lo, hi, 0x20));
    store(p + vec_bytes, _mm256_permute2x128_si256(lo, hi, 0x31));
}
inline void store_halves_s16(int16_t* p, vec lo, vec hi) {
    store(p, _mm256_permute2x128_si256(lo, hi, 0x20));
    store(p + vec_bytes / 2, _mm256_permute2x128_si256(lo, hi, 0x31));
}

}  // namespace

}  // namespace dsp_internal

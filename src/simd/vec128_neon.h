// The 128-bit vector vocabulary for AArch64 NEON: the operations of
// vec128_sse41.h with exactly the same results lane for lane, saturation
// included, so that a shared kernel body (src/*/simd/*_body.h) computes the
// same bytes on both. Everything has internal linkage, like the SSE4.1 one.
#pragma once

#include <arm_neon.h>

#include <cstdint>
#include <cstring>

namespace dsp_internal {

namespace {

using vec = uint8x16_t;
constexpr int32_t vec_bytes = 16;

inline int16x8_t as_s16(vec v) { return vreinterpretq_s16_u8(v); }
inline uint16x8_t as_u16(vec v) { return vreinterpretq_u16_u8(v); }
inline int32x4_t as_s32(vec v) { return vreinterpretq_s32_u8(v); }
inline vec as_vec(int16x8_t v) { return vreinterpretq_u8_s16(v); }
inline vec as_vec(uint16x8_t v) { return vreinterpretq_u8_u16(v); }
inline vec as_vec(int32x4_t v) { return vreinterpretq_u8_s32(v); }

inline vec load(const void* p) { return vld1q_u8(static_cast<const uint8_t*>(p)); }
inline vec load_low8(const void* p) {
    return vcombine_u8(vld1_u8(static_cast<const uint8_t*>(p)), vdup_n_u8(0));
}
inline vec load_shared(const void* p) { return load(p); }
inline vec load_widen_u8(const void* p) {
    return as_vec(vmovl_u8(vld1_u8(static_cast<const uint8_t*>(p))));
}
inline void store(void* p, vec v) { vst1q_u8(static_cast<uint8_t*>(p), v); }
inline void store_low4(void* p, vec v) {
    const uint32_t bits = vgetq_lane_u32(vreinterpretq_u32_u8(v), 0);
    std::memcpy(p, &bits, 4);
}

inline vec zero() { return vdupq_n_u8(0); }
inline vec splat_u8(uint8_t x) { return vdupq_n_u8(x); }
inline vec splat_s16(int16_t x) { return as_vec(vdupq_n_s16(x)); }
inline vec splat_s32(int32_t x) { return as_vec(vdupq_n_s32(x)); }
inline vec byte_taps(int32_t first, int32_t second) {
    return splat_s16(
        static_cast<int16_t>(static_cast<uint16_t>((first & 0xff) | ((second & 0xff) << 8))));
}
inline vec word_taps(int32_t first, int32_t second) {
    return splat_s32(static_cast<int32_t>((static_cast<uint32_t>(first) & 0xffffu) |
                                          (static_cast<uint32_t>(second) << 16)));
}

inline vec and_bits(vec a, vec b) { return vandq_u8(a, b); }
inline vec add_s16(vec a, vec b) { return as_vec(vaddq_s16(as_s16(a), as_s16(b))); }
inline vec add_s32(vec a, vec b) { return as_vec(vaddq_s32(as_s32(a), as_s32(b))); }
// A shift left by a negative count shifts right: arithmetic for signed lanes.
inline vec shift_right_s16(vec v, int n) {
    return as_vec(vshlq_s16(as_s16(v), vdupq_n_s16(static_cast<int16_t>(-n))));
}
inline vec shift_right_u16(vec v, int n) {
    return as_vec(vshlq_u16(as_u16(v), vdupq_n_s16(static_cast<int16_t>(-n))));
}
inline vec shift_right_s32(vec v, int n) { return as_vec(vshlq_s32(as_s32(v), vdupq_n_s32(-n))); }
inline vec average_u8(vec a, vec b) { return vrhaddq_u8(a, b); }

inline vec interleave_low_u8(vec a, vec b) { return vzip1q_u8(a, b); }
inline vec interleave_high_u8(vec a, vec b) { return vzip2q_u8(a, b); }
inline vec interleave_low_s16(vec a, vec b) { return as_vec(vzip1q_u16(as_u16(a), as_u16(b))); }
inline vec interleave_high_s16(vec a, vec b) { return as_vec(vzip2q_u16(as_u16(a), as_u16(b))); }

// Each product of an unsigned and a signed byte fits 16 bits; the pair sums
// are formed in 32 bits and saturated back, as pmaddubsw does.
inline vec mul_add_u8_s8(vec a, vec b) {
    const int8x16_t t = vreinterpretq_s8_u8(b);
    const int16x8_t low =
        vmulq_s16(vreinterpretq_s16_u16(vmovl_u8(vget_low_u8(a))), vmovl_s8(vget_low_s8(t)));
    const int16x8_t high = vmulq_s16(vreinterpretq_s16_u16(vmovl_high_u8(a)), vmovl_high_s8(t));
    return as_vec(vcombine_s16(vqmovn_s32(vpaddlq_s16(low)), vqmovn_s32(vpaddlq_s16(high))));
}
inline vec mul_add_s16(vec a, vec b) {
    const int16x8_t x = as_s16(a), y = as_s16(b);
    return as_vec(vpaddq_s32(vmull_s16(vget_low_s16(x), vget_low_s16(y)), vmull_high_s16(x, y)));
}
inline vec pair_add_s16(vec a, vec b) { return as_vec(vpaddq_s16(as_s16(a), as_s16(b))); }
inline vec pair_add_s32(vec a, vec b) { return as_vec(vpaddq_s32(as_s32(a), as_s32(b))); }

inline vec narrow_s32_to_s16(vec a, vec b) {
    return as_vec(vcombine_s16(vqmovn_s32(as_s32(a)), vqmovn_s32(as_s32(b))));
}
inline vec narrow_s32_to_u16(vec a, vec b) {
    return as_vec(vcombine_u16(vqmovun_s32(as_s32(a)), vqmovun_s32(as_s32(b))));
}
inline vec narrow_s16_to_u8(vec a, vec b) {
    return vcombine_u8(vqmovun_s16(as_s16(a)), vqmovun_s16(as_s16(b)));
}
inline vec narrow_s32_to_s16_in_order(vec a, vec b) { return narrow_s32_to_s16(a, b); }
inline vec narrow_s16_to_u8_in_order(vec a, vec b) { return narrow_s16_to_u8(a, b); }

// The interleaving store does in one instruction what the SSE4.1 form does
// with two unpacks.
inline void store_interleaved_u8(uint8_t* p, vec a, vec b) { vst2q_u8(p, uint8x16x2_t{{a, b}}); }
inline void store_halves_s16(int16_t* p, vec lo, vec hi) {
    store(p, lo);
    store(p + vec_bytes / 2, hi);
}

// tbl gives 0 for an index of 16 or more; keeping the top bit and the low
// four bits of the index gives pshufb's result for every index.
inline vec shuffle_u8(vec table, vec index) {
    return vqtbl1q_u8(table, vandq_u8(index, vdupq_n_u8(0x8f)));
}

}  // namespace

}  // namespace dsp_internal

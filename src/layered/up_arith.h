// 32-bit two's-complement helpers for the enlarger's derivations. Geometry
// values come straight from the host, so sums, products and left shifts are
// formed modulo 2^32 in unsigned arithmetic instead of overflowing a signed
// int.
#pragma once

#include <cstdint>

namespace dsp_internal {

inline int32_t wrap_i32(uint32_t bits) { return static_cast<int32_t>(bits); }
inline int32_t wrap_add(int32_t a, int32_t b) {
    return wrap_i32(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrap_sub(int32_t a, int32_t b) {
    return wrap_i32(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrap_mul(int32_t a, int32_t b) {
    return wrap_i32(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Left shift by 0 .. 31, also of negative values.
inline int32_t wrap_shl(int32_t a, int32_t bits) {
    return wrap_i32(static_cast<uint32_t>(a) << bits);
}

// A tap index clamped into 0 .. last, given the last index rather than the
// count, so edge samples repeat.
inline int32_t clamp_to_last(int32_t i, int32_t last) { return i < 0 ? 0 : (i > last ? last : i); }

}  // namespace dsp_internal

/*
 * Rounds the smaller picture up to its block multiple and scales the window by the same ratio,
 * rounding to nearest. Results are computed and range-checked in locals before the geometry is
 * written.
 */
#include "core/alignment.h"

#include <cstdint>
#include <limits>

namespace dsp_internal {

namespace {

bool fits_i32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool align_smaller_side(resample_geometry& g, bool enlarging) {
    // These are references into the geometry, so the divisors below must be formed before the
    // assignments at the end replace the old sizes.
    int32_t& w = enlarging ? g.in_width : g.out_width;
    int32_t& h = enlarging ? g.in_height : g.out_height;
    if (w < 1 || h < 1) return false;

    // The formulas are 32-bit; they are evaluated in 64 bits and refused
    // wherever a 32-bit intermediate would overflow, so every accepted
    // result is the 32-bit one.
    const int s = g.hi_progressive != 0 ? 1 : 2;
    const int k = g.lo_progressive != 0 ? 4 : 5;
    const int64_t multiple = int64_t{1} << k;
    // Adding 15 and clearing the low four bits rounds up: 100 becomes 112, and 112 stays.
    const int64_t aligned_w = (int64_t{w} + 15) & ~int64_t{15};
    const int64_t aligned_h = ((multiple + h - 1) >> k) << k;
    const int64_t width_divisor = 2 * int64_t{w};
    const int64_t height_divisor = int64_t{h} << s;
    const int64_t width_product = aligned_w * g.window_width + (width_divisor >> 1);
    const int64_t height_product = aligned_h * g.window_height + (height_divisor >> 1);
    // Halving and doubling around the division keeps the window width even. Width 100 with window
    // 200 gives (112 * 200 + 100) / 200 = 112, so 224.
    const int64_t window_w = 2 * (width_product / width_divisor);
    const int64_t window_h = (height_product / height_divisor) * (int64_t{1} << s);
    const int64_t checked[] = {aligned_w, aligned_h, width_divisor, height_divisor,
                               aligned_w * g.window_width, aligned_h * g.window_height,
                               width_product, height_product, window_w, window_h};
    for (int64_t v : checked) {
        if (!fits_i32(v)) return false;
    }
    g.window_width = static_cast<int32_t>(window_w);
    g.window_height = static_cast<int32_t>(window_h);
    w = static_cast<int32_t>(aligned_w);
    h = static_cast<int32_t>(aligned_h);
    return true;
}

}  // namespace dsp_internal

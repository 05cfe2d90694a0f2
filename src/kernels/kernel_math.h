// Small sample helpers shared by the fixed-kernel resamplers.
#pragma once

#include <cstdint>

namespace dsp_internal {

// Index j clamped into a line (or column) of n samples, 0 ... n-1, so the
// edge sample repeats.
// n must be at least 1.
inline int64_t clamp_to_extent(int64_t j, int64_t n) { return j < 0 ? 0 : (j >= n ? n - 1 : j); }

// A filtered value limited to the 8-bit sample range.
inline int32_t clip_sample(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Brings a value at 2^shift times the sample scale back to a sample: adds half
// the divisor and shifts right arithmetically, so halves round up and
// negative values are floored, then clips. v + half stays within int32 for
// every sum the filters form (below 2^22 in magnitude).
inline int32_t round_to_sample(int32_t v, int shift) {
    return clip_sample((v + (int32_t{1} << (shift - 1))) >> shift);
}

}  // namespace dsp_internal

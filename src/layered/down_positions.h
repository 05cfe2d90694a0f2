// Source positions of the reduction filter: for every output sample of one
// direction, the source index under tap 0 and the filter phase.
#pragma once

#include <cstdint>

namespace dsp_internal {

// first[n] is the index of the source sample under tap 0 of output n (tap
// j weights sample first[n] + j, before clamping into the input), phase[n]
// the filter phase 0 ... 15.
struct down_taps {
    int32_t* first;
    int32_t* phase;
};

// Output n lies at p = ((init + n * step) >> (shift - 4)) - offset
// sixteenths of a source sample: the accumulator is unsigned and wraps
// modulo 2^32, its shift is logical, and the difference is read as a signed
// 32-bit position. first[n] = (p >> 4) - 5 with an arithmetic shift (the
// floor, also left of sample 0), phase[n] = p & 15. |p >> 4| <= 2^27, so the
// tap indices stay far from overflow. `shift` lies in 4 ... 31.
void place_down_taps(const down_taps& taps, int32_t count, int32_t shift, uint32_t step,
                     uint32_t init, int32_t offset);

// The window extent between two margins, formed modulo 2^32: the inverse of
// how the margins were formed from it, so any window a host writes comes back
// unchanged.
int32_t down_window_extent(int32_t extent, int32_t before, int32_t after);

}  // namespace dsp_internal

// The fixed filters of the dyadic resampler, shared with the field prefilter
// of the layered reducer.
#pragma once

#include <cstdint>

namespace dsp_internal {

// Half-sample interpolation: applied to samples k-2 ... k+3 it gives the value
// midway between samples k and k+1, at 32 times the input scale.
inline constexpr int32_t half_sample_taps[6] = {1, -5, 20, 20, -5, 1};
inline constexpr int32_t half_sample_taps_sum = 32;

// Half-band reduction: applied to samples 2j-6 ... 2j+6 (the 26 on sample 2j)
// it gives output sample j, at 64 times the input scale.
inline constexpr int32_t halving_taps[13] = {2, 0, -4, -3, 5, 19, 26, 19, 5, -3, -4, 0, 2};
inline constexpr int32_t halving_taps_sum = 64;

}  // namespace dsp_internal

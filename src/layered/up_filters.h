// The 16-phase interpolation taps of the layered enlarger.
#pragma once

#include <cstdint>

namespace dsp_internal {

// Phases per source sample: positions are held in sixteenths.
constexpr int32_t up_phase_count = 16;

// Luma, 4 taps: for integer part i and phase k, tap t weights source sample
// i - 1 + t (tap 1 sits on sample i). Every row sums to 32; phase 16 - k is
// phase k reversed. The largest sum of absolute taps is 44 (phases 6 to 10).
constexpr int32_t up_luma_tap_count = 4;
extern const int32_t up_luma_table[up_phase_count][up_luma_tap_count];

// Chroma, 2 taps: linear interpolation in 32nds, (32 - 2k, 2k) on samples i
// and i + 1.
constexpr int32_t up_chroma_tap_count = 2;
extern const int32_t up_chroma_table[up_phase_count][up_chroma_tap_count];

}  // namespace dsp_internal

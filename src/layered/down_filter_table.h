// The reduction filter bank: eight 12-tap, 16-phase filter sets of rising
// strength, and the choice of a set from the reduction ratio.
#pragma once

#include <cstdint>

namespace dsp_internal {

constexpr int32_t down_filter_sets = 8;
constexpr int32_t down_filter_phases = 16;
constexpr int32_t down_filter_taps = 12;

// down_filter_table[set][phase][tap]. For a source position with integer part
// i and phase k (sixteenths of a sample), tap j weights source sample
// i - 5 + j; tap 5 lies on sample i. Every row sums to 128, so one pass has a
// gain of 2^7. Phase 16 - k is phase k reversed. The largest sum of absolute
// taps of a row is 204.
extern const int16_t down_filter_table[down_filter_sets][down_filter_phases][down_filter_taps];

// The set for reducing a window extent onto an output extent: the stronger
// the reduction, the wider and smoother the kernel. Set 0 serves ratios up to
// 20/19, set 7 ratios above 3.75.
int32_t select_filter_set(int32_t out_extent, int32_t window_extent);

}  // namespace dsp_internal

// Filter kernels rearranged for the fast row kernels (down_kernels.h).
#pragma once

#include <cstdint>

#include "layered/down_kernels.h"

namespace dsp_internal {

// A column kernel as pairs of weighted rows: member j of the plan weighs
// kernel row (tap index) index[j] by weight[j]. Zero taps are left out, a tap
// beyond the 8-bit range is split into two halves on the same row, and
// taps are paired in order wherever the pair contract of down_kernels.h
// allows, else given a zero partner on the same row.
struct column_pairs {
    int32_t pairs;
    int8_t index[2 * down_max_pairs];
    int8_t weight[2 * down_max_pairs];
};

// Plans `kernel` (length taps, at most 2 * down_max_pairs). False when a tap
// cannot be represented or the plan would need more than down_max_pairs
// pairs.
bool plan_column_pairs(const int32_t* kernel, int32_t length, column_pairs& out);

// Whether bias + the column sum of `kernel` over any 8-bit samples lies
// within the 16 bits the column kernels keep.
bool column_sum_fits(const int32_t* kernel, int32_t length, int32_t bias);

// A row kernel for outputs two samples apart (down_halve_row_c): taps from
// the first to the last nonzero one, in adjacent pairs. `start` is the tap
// index the first pair begins at.
struct row_pairs {
    int32_t start;
    int32_t pairs;
    int16_t taps[2 * down_max_pairs];
};

// Plans a row kernel of `length` taps (at most 2 * down_max_pairs).
void plan_row_pairs(const int32_t* kernel, int32_t length, row_pairs& out);

}  // namespace dsp_internal

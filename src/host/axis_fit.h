// Choosing, for one axis of one library call, the sizes handed to the
// library so that the ratio it really uses (aligned smaller side against the
// rescaled window, as steps of its fixed-point accumulator) is the ratio of
// the real pictures.
#pragma once

#include <cstdint>

namespace dsp_host {

struct axis_request {
    int32_t in = 0;               // real extent entering the call
    int32_t out = 0;              // real extent leaving it
    bool enlarging = false;       // the call's direction (the smaller side is aligned)
    int32_t small_multiple = 16;  // 16, or 32 for the height of an interlaced smaller picture
    int32_t window_shift = 1;     // the window is rescaled to a multiple of 2^shift
    bool field_of_frame = false;  // the call maps one field of the larger frame (modes 2, 3)
    int32_t level = 0;
};

struct axis_fit {
    int32_t lib_in = 0;  // sizes for dsp_resample_set_param
    int32_t lib_out = 0;
    bool direct = false;  // the library's own alignment serves: no padding beyond even sizes
    double drift = 0;     // largest deviation from the ideal grid, in coarser-grid samples
};

// Largest planned drift that still counts as exact, in coarser-grid samples:
// half the tolerance, leaving the rest to the library's rounding of each
// position to a sixteenth.
constexpr double exact_drift = 1.0 / 64;

// Library sizes are kept below this so that no fixed-point position of the
// library wraps at the default precision.
constexpr int32_t max_library_extent = 32766;

// Largest library extent of an axis scaled by a whole factor to make its
// ratio exact (odd and coprime sizes such as 161 -> 355).
constexpr int32_t oversampled_extent = 6144;

// The best sizes for the request: the library's own alignment when its ratio
// is exact enough, otherwise the cheapest padded pair within exact_drift, or
// the pair with the least drift when none is.
axis_fit fit_axis(const axis_request& request);

// The deviation that the library makes for these sizes, in coarser-grid
// samples (both planes, the larger of the two).
double axis_drift(const axis_request& request, int32_t lib_in, int32_t lib_out);

// The library's alignment of the smaller side and its rescaling of the window.
int32_t aligned_small_side(int32_t size, int32_t multiple);
int32_t rescaled_window(int32_t small, int32_t small_aligned, int32_t window, int32_t shift);

}  // namespace dsp_host

// Sizes of one plane's pass through an any-ratio enlarger (Lanczos-3 or
// six-tap).
#pragma once

#include <cstdint>

#include "core/plane_area.h"
#include "core/routines.h"
#include "dsp_resample.h"

namespace dsp_internal {

// The window places the outputs: output i of a line lies at i * in / window
// input samples. The passes compute only the outputs that are stored, so the
// work set follows the output and the caller's area, not the window, which
// the alignment may make larger than both (or a host may set larger or
// smaller than the output).
struct enlarge_sizes {
    int32_t in_width;  // the loaded block and the filter's input
    int32_t in_height;
    int32_t window_width;  // the output lengths that place the samples
    int32_t window_height;
    int32_t scaled_width;  // outputs computed: the stored part of the window
    int32_t scaled_height;
    int32_t stored_width;  // the block stored back, within the caller's area
    int32_t stored_height;
};

// The sizes of the luma (chroma clear) or a chroma plane: the geometry's
// sizes, halved by an arithmetic shift for chroma, with the stored block cut
// to `area`.
enlarge_sizes plane_enlarge_sizes(const resample_geometry& g, bool chroma, const plane_area& area);

// False when a pass of some plane would have an input or window length below
// 1 (luma sizes below 2); otherwise the work set that all three planes need.
bool enlarge_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need);

}  // namespace dsp_internal

// The six-tap eighth-sample enlarger's line and plane passes.
#pragma once

#include <cstdint>

#include "dsp_resample.h"
#include "kernels/enlarge_sizes.h"

namespace dsp_internal {

// Reads line[0 ... n-1], fills aux1 (half values), aux2 (quarter values) and
// aux3 (three-quarter values) [0 ... n-1], and line_out[0 ... count-1] with
// the outputs of a line of m: output i lies at i * n / m input samples and
// takes the value at the quarter position at or just after it. Every value is
// at 32 times the scale of the input. n and m must be at least 1, count at
// most m.
void sixtap_scale_line(work_buffers& work, int32_t n, int32_t m, int32_t count);

// Replaces the in_width x in_height block at the top-left of `picture`
// (values 0 ... 255) by the scaled_width x scaled_height top-left part of the
// window-sized result (values 0 ... 255): a column pass that keeps its sums
// at scale 32, then a row pass that rounds once from scale 1024.
void sixtap_scale_plane(const enlarge_sizes& sizes, work_buffers& work);

}  // namespace dsp_internal

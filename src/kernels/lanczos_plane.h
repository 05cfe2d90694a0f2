// The Lanczos-3 enlarger's line and plane passes.
#pragma once

#include <cstdint>

#include "dsp_resample.h"
#include "kernels/enlarge_sizes.h"

namespace dsp_internal {

// Step between output positions, in 4096ths of an input sample, for n inputs
// spread over `window` outputs: floor(4096 * n / window), which is what the
// gcd-reduced quotient gives. window must be at least 1.
int64_t lanczos_step(int32_t n, int32_t window);

// Entry of the Lanczos-3 table that weighs input sample j for an output at
// p (4096ths of an input sample): the distance |4096 j - p| in 24ths of a
// 4096th. Entries at or past kernel_table_size weigh 0.
inline int64_t lanczos_table_index(int64_t j, int64_t p) {
    const int64_t d = j * 4096 - p;
    return (d < 0 ? -d : d) / 24;
}

// Reads line[0 ... n-1] (values 0 ... 255) and fills line_out[0 ... m-1] with
// values 0 ... 255: output i lies at i * step / 4096 input samples; a whole
// position copies its sample, any other is the six-tap Lanczos-3 sum shifted
// right by 12 (truncating) and clipped. n must be at least 1.
void lanczos_scale_line(work_buffers& work, int32_t n, int32_t m, int64_t step);

// Replaces the in_width x in_height block at the top-left of `picture`
// (values 0 ... 255) by the scaled_width x scaled_height top-left part of the
// window-sized result: a column pass down every input column, then a row pass
// along every computed row. Positions follow the window lengths.
void lanczos_scale_plane(const enlarge_sizes& sizes, work_buffers& work);

}  // namespace dsp_internal

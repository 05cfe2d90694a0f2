// The reduction of one plane pass strip by strip, straight from the caller's
// rows to the caller's rows: the fast path of layered_downsample_picture.
#pragma once

#include <cstdint>

#include "core/plane_area.h"
#include "dsp_resample.h"
#include "layered/downsample_plane.h"

namespace dsp_internal {

// Where one plane pass reads and writes in its caller area: filter input row
// r is area row in_first_row + r * in_row_step, output row n is area row
// out_first_row + n * out_row_step.
struct down_pass_rows {
    int32_t in_first_row;
    int32_t in_row_step;
    int32_t out_first_row;
    int32_t out_row_step;
};

// Does what loading the pass's rows into work.picture, layered_downsample_plane
// with parameters `p` (and the field prefilter making field `bottom_field` when
// `prefilter` is set) and storing the output rows do to the caller's area,
// byte for byte, without the work picture: the filter runs vertically first on
// the 8-bit rows, one output row at a time, then horizontally on a 16-bit row
// in cache, and output rows wait in a small ring until no later output needs
// the input row they overwrite.
//
// Serves the shapes real pictures have: every row and column it reads inside
// the area, horizontal taps reaching at most a little past the input, and
// with the prefilter, vertical positions that never move backwards, with the
// kernels `cpu_flags` chooses (the scalar ones too). Returns false for any
// other pass; it has then changed nothing but scratch of `work`, and the
// caller runs the reference. The work set must be the one layered_downsample_extent sized:
// its picture, lines and aux arrays serve as scratch.
bool down_strip_pass(const downsample_2d_params& p, const down_pass_rows& rows, bool prefilter,
                     bool bottom_field, const plane_area& area, work_buffers& work,
                     uint32_t cpu_flags);

}  // namespace dsp_internal

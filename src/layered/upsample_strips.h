// The enlargement of one plane or field row by row, straight from the
// caller's area back into it, with only a few rows of scratch: the fast
// form of load_block + layered_upsample_plane + store_block.
//
// Every byte it writes, and every byte it leaves alone, is what the
// reference sequence gives: the filters are separable with each tap index
// clamped on its own and the sums stay unrounded and exact between the
// passes, so a stored row can be formed from horizontally filtered source
// rows in any order. The work picture is used only as scratch memory (a few
// rows' worth at its start), never as a plane.
#pragma once

#include <cstdint>

#include "core/plane_area.h"
#include "dsp_resample.h"
#include "layered/up_kernels.h"
#include "layered/upsample_plane.h"

namespace dsp_internal {

// The caller rows one plane or field reads and writes: block row r is read
// from area row load_offset + r * load_step (rows outside the area as
// load_block replaces them), result row k is written to area row
// store_offset + k * store_step for k below store_rows and inside the area.
struct up_plane_rows {
    int32_t load_offset;
    int32_t load_step;
    int32_t store_offset;
    int32_t store_step;
    int32_t store_rows;
};

// Enlarges the plane described by `setup` (derive_up_plane) in `area`.
// `work` is the call's work set, sized for setup.picture_cols x
// setup.picture_rows ints; its picture serves as scratch. Returns false,
// before it touches the area, when the shape is not one it serves (a source
// step so large that eight outputs need more than 16 source samples, or too
// little scratch); the caller then runs the reference.
bool upsample_plane_strips(work_buffers& work, const plane_area& area, const up_plane_setup& setup,
                           const up_plane_rows& rows, const up_kernels& kernels);

}  // namespace dsp_internal

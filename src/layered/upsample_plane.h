// Parameters of the enlargement of one plane, or one field of a plane, and
// the run of its filters on the work picture.
#pragma once

#include <cstdint>

#include "dsp_resample.h"
#include "layered/field_postfilter.h"
#include "layered/upsample_2d.h"

namespace dsp_internal {

// How one plane or field is enlarged.
struct up_plane_flags {
    uint8_t is_chroma;
    uint8_t bottom_field;  // the field's rows lie on the bottom-field grid
    uint8_t postfilter;    // build a frame (or the other parity) from the filtered rows
    uint8_t double_rows;   // the postfilter doubles the rows
    // When the plane's output height is odd, also produce its last row
    // (one more field row, or one more postfiltered row with double_rows).
    uint8_t last_row;
};

struct up_plane_setup {
    upsample_2d_params filter;
    uint8_t postfilter;
    postfilter_params post;
    int32_t result_rows;   // rows of the result at the top of picture
    int64_t picture_cols;  // the work picture this plane needs
    int64_t picture_rows;
};

// Derives the filter parameters of one plane from the call's geometry (the
// driver's copy, with the input side aligned). Returns false when the plane
// cannot be enlarged: no source sample, a window width or vertical divisor
// below 1, or, with level above 30, a plane too large for the fixed-point
// format (fewer than 5 fractional bits).
bool derive_up_plane(const resample_geometry& g, const up_plane_flags& flags,
                     up_plane_setup& setup);

// Runs the filters of a derived plane on the source block at the top-left of
// work.picture (filter.in_rows x filter.in_cols) and leaves result_rows rows
// of filter.out_cols samples there. The work set must hold picture_cols x
// picture_rows ints and a line of max(picture_cols, picture_rows).
void layered_upsample_plane(work_buffers& work, const up_plane_setup& setup);

}  // namespace dsp_internal

// Vertical interpolation that turns the filtered rows of one field into a
// frame, or places them midway on the grid of the other parity.
#pragma once

#include <cstdint>

#include "dsp_resample.h"

namespace dsp_internal {

struct postfilter_params {
    int32_t out_cols;
    int32_t out_rows;  // filtered rows, border rows not counted
    // Margins of the filtered rows (as given to upsample_2d); rows are
    // doubled with them when double_rows is set.
    int32_t left_margin;
    int32_t top_margin;
    int32_t right_margin;
    int32_t bottom_margin;
    int32_t border_rows;   // 2 for luma, 1 for chroma: what the taps reach
    uint8_t bottom_field;  // the filtered rows lie on the bottom-field grid
    uint8_t double_rows;   // produce 2 * out_rows rows instead of out_rows
    uint8_t is_chroma;     // average of two rows instead of the 4-tap half-sample filter
    // With double_rows: also produce row 2 * out_rows, the last row of a plane
    // of odd height, by the same rule as its neighbours. It counts inside the
    // window when last_row_in_window is set or the margins put it there.
    uint8_t last_row;
    uint8_t last_row_in_window;
};

// Rows the postfilter leaves at the top of the picture.
int32_t postfilter_rows(const postfilter_params& p);

// Expects output row n of upsample_2d in picture row n + border_rows, for n
// from -border_rows to out_rows + border_rows - 1 (values 0 .. 255), and
// leaves postfilter_rows(p) rows of out_cols values 0 .. 255 at the top of
// picture. Needs a line of postfilter_rows(p) ints.
void field_postfilter(work_buffers& work, const postfilter_params& p);

}  // namespace dsp_internal

// Separable 16-phase enlargement of one plane inside the work picture.
#pragma once

#include <cstdint>

#include "dsp_resample.h"

namespace dsp_internal {

// Everything upsample_2d needs to enlarge one loaded plane. Positions are
// fixed-point source coordinates: an unsigned 32-bit accumulator with
// shift_x (shift_y) fractional bits, shifted down to sixteenths; the low four
// bits select the phase.
struct upsample_2d_params {
    int32_t in_cols;   // source columns in picture, also the horizontal clamp bound (>= 1)
    int32_t in_rows;   // source rows in picture, also the vertical clamp bound (>= 1)
    int32_t out_cols;  // output columns
    int32_t out_rows;  // output rows, border rows not counted
    // Grey (128) output columns / rows outside the window. A negative margin
    // means the window reaches past that edge: that side has no grey samples.
    int32_t left_margin;
    int32_t top_margin;
    int32_t right_margin;
    int32_t bottom_margin;
    int32_t shift_x;   // 4 .. 31
    int32_t shift_y;   // 4 .. 31
    uint32_t step_x;   // accumulator increment per output column
    uint32_t step_y;   // accumulator increment per output row
    int32_t origin_x;  // output column where the accumulator equals start_x
    int32_t origin_y;  // output row where it equals start_y; rows above shift arithmetically
    uint32_t start_x;
    uint32_t start_y;
    int32_t offset_x;  // sixteenths subtracted after scaling
    int32_t offset_y;
    int32_t border_rows;  // extra rows above and below the window: 0, 1 or 2
    uint8_t is_chroma;    // 2 taps (up_chroma_table) instead of 4 (up_luma_table)
};

// Enlarges the source block at the top-left of work.picture (in_rows x
// in_cols, values 0 .. 255), rows first then columns, in place. On return,
// picture rows 0 .. out_rows + 2 * border_rows - 1, columns 0 .. out_cols - 1
// hold output rows -border_rows .. out_rows + border_rows - 1, clipped to
// 0 .. 255. Needs stride >= max(in_cols, out_cols), that many picture rows of
// max(in_rows, out_rows + 2 * border_rows), and a line of
// max(out_cols, out_rows + 2 * border_rows).
//
// Between the passes values stay unrounded at 32 times their level: pass-1
// values lie within -1,530 .. 9,690 and pass-2 sums within
// -116,280 .. 377,400, so 32-bit ints hold them; the one rounding is at the end.
void upsample_2d(work_buffers& work, const upsample_2d_params& p);

}  // namespace dsp_internal

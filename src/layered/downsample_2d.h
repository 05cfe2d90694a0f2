// Separable polyphase reduction of one plane held in the work picture.
#pragma once

#include <cstdint>

#include "dsp_resample.h"

namespace dsp_internal {

// The parameters of one reduction of a plane held in the work picture.
struct downsample_2d_params {
    int32_t out_cols;       // output columns to produce
    int32_t out_rows;       // output rows to produce
    int32_t in_cols;        // input columns in picture, also the horizontal clamp bound
    int32_t in_rows;        // input rows in picture, also the vertical clamp bound
    int32_t win_left;       // input columns left of the window
    int32_t win_top;        // input rows above the window
    int32_t right_margin;   // input columns right of the window
    int32_t bottom_margin;  // input rows below the window
    int32_t shift_x;        // fractional bits of horizontal positions, 4 ... 31
    int32_t shift_y;        // fractional bits of vertical positions, 4 ... 31
    uint32_t step_x;        // position increment per output column
    uint32_t step_y;        // position increment per output row
    uint32_t init_x;        // position of output column 0
    uint32_t init_y;        // position of output row 0
    int32_t offset_x;       // sixteenths subtracted after scaling
    int32_t offset_y;
};

// Reduces the in_rows x in_cols block at the top-left of work.picture to
// out_rows x out_cols samples (0 ... 255) at the top-left, rows first, then
// columns, with one rounding at the end.
//
// Positions: output sample n of a direction lies at p = ((init + n * step)
// >> (shift - 4)) - offset sixteenths of a source sample, the accumulator
// wrapping modulo 2^32 and the shift logical; p >> 4 (arithmetic) is the
// integer part and p & 15 the filter phase. Every tap index is clamped into
// 0 ... in_cols - 1 (in_rows - 1), so edge samples repeat.
//
// The filter set of each direction follows the ratio of the window extent
// (in_cols - win_left - right_margin, in_rows - win_top - bottom_margin) to
// the output extent; the margins serve nothing else.
//
// Contract (not checked): out_cols and out_rows at most the line length;
// in_cols and out_cols at most work.stride; in_rows and out_rows at most the
// rows of picture; shifts in 4 ... 31. Nothing is computed when an input
// extent is below 1. `line`, `aux1` and `aux2` are scratch.
void downsample_2d(work_buffers& work, const downsample_2d_params& p);

}  // namespace dsp_internal

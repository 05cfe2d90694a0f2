// Separable polyphase reduction of one plane held in the work picture.
#pragma once

#include <cstdint>

#include "dsp_resample.h"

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
void downsample_2d(work_buffers& work, int32_t out_cols, int32_t out_rows, int32_t in_cols,
                   int32_t in_rows, int32_t win_left, int32_t win_top, int32_t right_margin,
                   int32_t bottom_margin, int32_t shift_x, int32_t shift_y, uint32_t step_x,
                   uint32_t step_y, uint32_t init_x, uint32_t init_y, int32_t offset_x,
                   int32_t offset_y);

#include "layered/downsample_2d.h"

#include <algorithm>
#include <cstddef>

#include "kernels/kernel_math.h"
#include "layered/down_filter_table.h"
#include "layered/down_positions.h"

namespace dsp_internal {

namespace {

// The 12 products of one output, in tap order, read through `at`. The
// accumulator is unsigned so that it wraps instead of overflowing; for 8-bit
// input it never does (pass 1 within +-52,020, pass 2 within +-10,612,080).
template <typename Read>
uint32_t filter_taps(const int16_t* kernel, Read at) {
    uint32_t sum = 0;
    for (int32_t j = 0; j < down_filter_taps; ++j) {
        sum += static_cast<uint32_t>(kernel[j]) * static_cast<uint32_t>(at(j));
    }
    return sum;
}

// Whether the 12 taps starting at `first` all lie inside 0 ... extent - 1.
bool taps_inside(int32_t first, int32_t extent) {
    return first >= 0 && first <= extent - down_filter_taps;
}

// Pass 1: every input row is filtered into `line` and copied back over its
// first out_cols entries, unrounded (128 times the filtered level).
void filter_rows(work_buffers& work, const int16_t (*kernels)[down_filter_taps],
                 const down_taps& taps, int32_t out_cols, int32_t in_cols, int32_t in_rows) {
    for (int32_t r = 0; r < in_rows; ++r) {
        int32_t* row = work.picture + static_cast<ptrdiff_t>(r) * work.stride;
        for (int32_t n = 0; n < out_cols; ++n) {
            const int16_t* kernel = kernels[taps.phase[n]];
            const int32_t first = taps.first[n];
            const uint32_t sum =
                taps_inside(first, in_cols)
                    ? filter_taps(kernel, [&](int32_t j) { return row[first + j]; })
                    : filter_taps(kernel, [&](int32_t j) {
                          return row[clamp_to_extent(first + j, in_cols)];
                      });
            work.line[n] = static_cast<int32_t>(sum);
        }
        std::copy(work.line, work.line + out_cols, row);
    }
}

// Pass 2: every produced column is filtered into `line`, rounded once
// (nearest, halves up: the shift is arithmetic, so negative sums floor),
// clipped to 0 ... 255 and written to rows 0 ... out_rows - 1.
void filter_columns(work_buffers& work, const int16_t (*kernels)[down_filter_taps],
                    const down_taps& taps, int32_t out_cols, int32_t out_rows, int32_t in_rows) {
    const ptrdiff_t stride = work.stride;
    for (int32_t c = 0; c < out_cols; ++c) {
        const int32_t* column = work.picture + c;
        for (int32_t n = 0; n < out_rows; ++n) {
            const int16_t* kernel = kernels[taps.phase[n]];
            const int32_t first = taps.first[n];
            const uint32_t sum =
                taps_inside(first, in_rows)
                    ? filter_taps(kernel, [&](int32_t j) { return column[(first + j) * stride]; })
                    : filter_taps(kernel, [&](int32_t j) {
                          return column[clamp_to_extent(first + j, in_rows) * stride];
                      });
            work.line[n] = static_cast<int32_t>(sum + 8192u) >> 14;
        }
        int32_t* target = work.picture + c;
        for (int32_t n = 0; n < out_rows; ++n) {
            target[n * stride] = std::clamp(work.line[n], 0, 255);
        }
    }
}

}  // namespace

void downsample_2d(work_buffers& work, const downsample_2d_params& p) {
    if (p.in_cols < 1 || p.in_rows < 1) return;
    const int32_t set_x =
        select_filter_set(p.out_cols, down_window_extent(p.in_cols, p.win_left, p.right_margin));
    const int32_t set_y =
        select_filter_set(p.out_rows, down_window_extent(p.in_rows, p.win_top, p.bottom_margin));
    const down_taps taps{work.aux1, work.aux2};

    place_down_taps(taps, p.out_cols, p.shift_x, p.step_x, p.init_x, p.offset_x);
    filter_rows(work, down_filter_table[set_x], taps, p.out_cols, p.in_cols, p.in_rows);

    place_down_taps(taps, p.out_rows, p.shift_y, p.step_y, p.init_y, p.offset_y);
    filter_columns(work, down_filter_table[set_y], taps, p.out_cols, p.out_rows, p.in_rows);
}

}  // namespace dsp_internal

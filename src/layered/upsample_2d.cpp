#include "layered/upsample_2d.h"

#include <cstddef>

#include "layered/up_arith.h"
#include "layered/up_filters.h"
#include "layered/up_rules.h"

namespace dsp_internal {

namespace {

// Integer part (floor of p / 16, also for negative p) and phase of a position.
int32_t integer_part(int32_t position) { return position >> 4; }
int32_t phase_of(int32_t position) {
    return static_cast<int32_t>(static_cast<uint32_t>(position) & 15u);
}

// Weighted sum of the taps around source index i; `at(index)` reads a sample.
template <bool chroma, typename Sample>
int32_t tap_sum(int32_t position, int32_t last, Sample at) {
    const int32_t i = integer_part(position);
    const int32_t k = phase_of(position);
    if (chroma) {
        const int32_t* taps = up_chroma_table[k];
        return taps[0] * at(clamp_to_last(i, last)) + taps[1] * at(clamp_to_last(i + 1, last));
    }
    const int32_t* taps = up_luma_table[k];
    int32_t sum = 0;
    for (int32_t t = 0; t < up_luma_tap_count; ++t)
        sum += taps[t] * at(clamp_to_last(i - 1 + t, last));
    return sum;
}

// Pass 1: every source row filtered horizontally into out_cols values at 32
// times their level; grey columns get a plain 128 that pass 2 never reads.
template <bool chroma>
void filter_rows(work_buffers& work, const upsample_2d_params& p) {
    int32_t* line = work.line;
    const int32_t last = p.in_cols - 1;
    const up_window columns = up_columns_window(p.out_cols, p.left_margin, p.right_margin);
    const int32_t shift = p.shift_x - 4;
    const uint32_t first = up_first_accumulator(p.start_x, p.origin_x, 0, p.step_x);
    for (int32_t r = 0; r < p.in_rows; ++r) {
        int32_t* row = work.picture + static_cast<ptrdiff_t>(r) * work.stride;
        uint32_t accumulator = first;
        for (int32_t n = 0; n < p.out_cols; ++n, accumulator += p.step_x) {
            if (!columns.contains(n)) {
                line[n] = 128;
                continue;
            }
            const int32_t position = up_position(accumulator, shift, p.offset_x, false);
            line[n] = tap_sum<chroma>(position, last, [row](int32_t c) { return row[c]; });
        }
        for (int32_t n = 0; n < p.out_cols; ++n) row[n] = line[n];
    }
}

int32_t clip_sample(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Pass 2: every window column filtered vertically over the window rows
// extended by border_rows, with one rounding of the joint gain of 1024.
template <bool chroma>
void filter_columns(work_buffers& work, const upsample_2d_params& p) {
    int32_t* line = work.line;
    const ptrdiff_t stride = work.stride;
    const int32_t last = p.in_rows - 1;
    const int32_t border = p.border_rows;
    const int32_t rows = p.out_rows + 2 * border;
    const up_window columns = up_columns_window(p.out_cols, p.left_margin, p.right_margin);
    const up_window window_rows = up_rows_window(p.out_rows, p.top_margin, p.bottom_margin, border);
    const int32_t shift = p.shift_y - 4;
    // Accumulator of output row -border_rows.
    const uint32_t first = up_first_accumulator(p.start_y, p.origin_y, border, p.step_y);
    for (int32_t c = 0; c < p.out_cols; ++c) {
        int32_t* column = work.picture + c;
        if (!columns.contains(c)) {
            for (int32_t m = 0; m < rows; ++m) column[m * stride] = 128;
            continue;
        }
        uint32_t accumulator = first;
        for (int32_t m = 0; m < rows; ++m, accumulator += p.step_y) {
            const int32_t j = m - border;
            if (!window_rows.contains(j)) {
                line[m] = 128;
                continue;
            }
            const int32_t position = up_position(accumulator, shift, p.offset_y, j < p.origin_y);
            const int32_t sum = tap_sum<chroma>(
                position, last, [column, stride](int32_t r) { return column[r * stride]; });
            // Arithmetic shift: halves round up, negative values are floored.
            line[m] = (sum + 512) >> 10;
        }
        for (int32_t m = 0; m < rows; ++m) column[m * stride] = clip_sample(line[m]);
    }
}

}  // namespace

void upsample_2d(work_buffers& work, const upsample_2d_params& p) {
    if (p.is_chroma != 0) {
        filter_rows<true>(work, p);
        filter_columns<true>(work, p);
    } else {
        filter_rows<false>(work, p);
        filter_columns<false>(work, p);
    }
}

}  // namespace dsp_internal

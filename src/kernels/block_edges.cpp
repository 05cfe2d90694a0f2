/*
 * Pads a block in the work picture out to a larger size, widening its rows first and then
 * repeating the finished last row, so that the corner is filled too.
 */
#include "kernels/block_edges.h"

#include <algorithm>
#include <cstddef>

namespace dsp_internal {

void extend_block(work_buffers& work, int32_t rows, int32_t columns, int32_t out_rows,
                  int32_t out_columns) {
    if (out_rows < 1 || out_columns < 1) return;
    const ptrdiff_t stride = work.stride;
    int32_t* picture = work.picture;
    if (rows < 1 || columns < 1) {
        for (int32_t r = 0; r < out_rows; ++r) {
            std::fill_n(picture + r * stride, out_columns, 128);
        }
        return;
    }
    // Keeps a block taller than the output from being touched past out_rows: with 8 rows and
    // out_rows = 6, six rows are widened and none is repeated.
    const int32_t filled_rows = std::min(rows, out_rows);
    if (out_columns > columns) {
        for (int32_t r = 0; r < filled_rows; ++r) {
            int32_t* row = picture + r * stride;
            std::fill(row + columns, row + out_columns, row[columns - 1]);
        }
    }
    const int32_t* last = picture + (filled_rows - 1) * stride;
    for (int32_t r = filled_rows; r < out_rows; ++r) {
        std::copy_n(last, out_columns, picture + r * stride);
    }
}

}  // namespace dsp_internal

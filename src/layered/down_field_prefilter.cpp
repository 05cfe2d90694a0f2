#include "layered/down_field_prefilter.h"

#include <algorithm>
#include <cstddef>

#include "kernels/dyadic_taps.h"

namespace dsp_internal {

// The half-band kernel of the dyadic reducer, sum 64. Its taps at odd
// distances from the centre sum to 32, so alternating 0 / 255 rows come out
// as 128.
static_assert(halving_taps_sum == 64, "the prefilter rounds by a shift of 6");

void field_prefilter(work_buffers& work, int32_t columns, int32_t field_rows, bool bottom_field) {
    if (columns < 1 || field_rows < 1) return;
    const ptrdiff_t stride = work.stride;
    const int32_t last_frame_row = 2 * field_rows - 1;
    const int32_t parity = bottom_field ? 1 : 0;
    for (int32_t c = 0; c < columns; ++c) {
        const int32_t* column = work.picture + c;
        for (int32_t k = 0; k < field_rows; ++k) {
            const int32_t first = 2 * k + parity - 6;
            // 8-bit samples: |sum| <= 255 * 92, far inside 32 bits.
            int32_t sum = 0;
            for (int32_t m = 0; m < 13; ++m) {
                const int32_t row = std::clamp(first + m, 0, last_frame_row);
                sum += halving_taps[m] * column[row * stride];
            }
            // Arithmetic shift: nearest, halves up, negative sums floored.
            work.line[k] = (sum + 32) >> 6;
        }
        int32_t* target = work.picture + c;
        for (int32_t k = 0; k < field_rows; ++k) {
            target[k * stride] = std::clamp(work.line[k], 0, 255);
        }
    }
}

}  // namespace dsp_internal

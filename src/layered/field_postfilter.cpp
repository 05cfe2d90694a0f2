#include "layered/field_postfilter.h"

#include <cstddef>

#include "layered/up_arith.h"

namespace {

int32_t clip_sample(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

int32_t postfilter_rows(const postfilter_params& p) {
    if (p.out_rows <= 0) return 0;
    if (p.double_rows == 0) return p.out_rows;
    return 2 * p.out_rows + (p.last_row != 0 ? 1 : 0);
}

void field_postfilter(work_buffers& work, const postfilter_params& p) {
    int32_t* line = work.line;
    const ptrdiff_t stride = work.stride;
    const int32_t s = p.double_rows != 0 ? 1 : 0;
    const int32_t b = p.bottom_field != 0 ? 1 : 0;
    const int32_t doubled = p.out_rows > 0 ? p.out_rows << s : 0;
    const int32_t rows = postfilter_rows(p);
    const int32_t grey_from = wrap_sub(p.out_cols, p.right_margin);
    const int32_t rows_from = wrap_shl(p.top_margin, s);
    const int32_t rows_to = wrap_sub(doubled, wrap_shl(p.bottom_margin, s));
    for (int32_t c = 0; c < p.out_cols; ++c) {
        int32_t* column = work.picture + c;
        if (c < p.left_margin || c >= grey_from) {
            for (int32_t j = 0; j < rows; ++j) column[j * stride] = 128;
            continue;
        }
        for (int32_t j = 0; j < rows; ++j) {
            const bool inside =
                (j >= rows_from && j < rows_to) || (j == doubled && p.last_row_in_window != 0);
            if (!inside) {
                line[j] = 128;
            } else if (s == 1 && (j & 1) == b) {
                // A filtered row, copied unchanged.
                line[j] = column[((j >> 1) + p.border_rows) * stride];
            } else {
                // Midway between filtered rows (j >> s) - b and the next one.
                const int32_t* r = column + ((j >> s) - b + p.border_rows) * stride;
                if (p.is_chroma != 0) {
                    line[j] = (r[0] + r[stride] + 1) >> 1;
                } else {
                    // Half-sample taps (-3, 19, 19, -3) / 32: a value within
                    // -48 .. 303 before clipping.
                    line[j] = clip_sample(
                        (16 + 19 * (r[0] + r[stride]) - 3 * (r[-stride] + r[2 * stride])) >> 5);
                }
            }
        }
        for (int32_t j = 0; j < rows; ++j) column[j * stride] = line[j];
    }
}

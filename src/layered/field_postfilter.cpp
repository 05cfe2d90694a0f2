/*
 * Turns the filtered rows of the work picture into output rows, in place and column by column. Row
 * rules make each output row grey, a copy or a midpoint of filtered rows. Input starts border_rows
 * down, output at row 0.
 */
#include "layered/field_postfilter.h"

#include <cstddef>

#include "layered/up_arith.h"
#include "layered/up_rules.h"

namespace dsp_internal {

namespace {

int32_t clip_sample(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

int32_t postfilter_rows(const postfilter_params& p) {
    if (p.out_rows <= 0) return 0;
    if (p.double_rows == 0) return p.out_rows;
    // With out_rows 5 and last_row set this gives 11; work.line needs that many entries.
    return 2 * p.out_rows + (p.last_row != 0 ? 1 : 0);
}

void field_postfilter(work_buffers& work, const postfilter_params& p) {
    int32_t* line = work.line;
    const ptrdiff_t stride = work.stride;
    const int32_t rows = postfilter_rows(p);
    const up_window columns = up_columns_window(p.out_cols, p.left_margin, p.right_margin);
    const post_row_rules rules = post_rules_of(p);
    for (int32_t c = 0; c < p.out_cols; ++c) {
        int32_t* column = work.picture + c;
        if (!columns.contains(c)) {
            for (int32_t j = 0; j < rows; ++j) column[j * stride] = 128;
            continue;
        }
        for (int32_t j = 0; j < rows; ++j) {
            const post_row row = post_row_of(rules, j);
            if (row.kind == post_row_kind::grey) {
                line[j] = 128;
            } else if (row.kind == post_row_kind::copy) {
                // A filtered row, copied unchanged.
                line[j] = column[(row.source + p.border_rows) * stride];
            } else {
                // Midway between filtered rows source and source + 1.
                const int32_t* r = column + (row.source + p.border_rows) * stride;
                // Chroma averages two rows, halves up; luma also reads source - 1 and source + 2,
                // so those rows must exist in the picture.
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
        // Stored only now, because output rows can overwrite filtered rows that later outputs
        // still read.
        for (int32_t j = 0; j < rows; ++j) column[j * stride] = line[j];
    }
}

}  // namespace dsp_internal

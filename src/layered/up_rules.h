// The enlarger's rules that both the whole-plane passes and the strips
// follow: where an output sample lies in the source, which outputs are grey,
// and how the postfilter makes each of its rows.
#pragma once

#include <cstdint>

#include "layered/field_postfilter.h"
#include "layered/up_arith.h"

namespace dsp_internal {

// Position in sixteenths of a source sample: the accumulator shifted right
// by `shift`, minus the offset, modulo 2^32. The shift is logical, or
// arithmetic when `arithmetic` is set (pass-2 rows above the origin), so
// that a negative accumulator stays negative and its taps clamp to the first
// source row instead of the last.
inline int32_t up_position(uint32_t accumulator, int32_t shift, int32_t offset, bool arithmetic) {
    const int32_t scaled =
        arithmetic ? wrap_i32(accumulator) >> shift : wrap_i32(accumulator >> shift);
    return wrap_sub(scaled, offset);
}

// Accumulator of output `-before` of a direction whose output `origin` has
// `start`, modulo 2^32.
inline uint32_t up_first_accumulator(uint32_t start, int32_t origin, int32_t before,
                                     uint32_t step) {
    return start - (static_cast<uint32_t>(origin) + static_cast<uint32_t>(before)) * step;
}

// The outputs from .. to - 1 of a direction that lie in the window; every
// other output is grey (128). Margins are formed modulo 2^32, so a negative
// one (a window past that edge) leaves that side without grey samples.
struct up_window {
    int32_t from;
    int32_t to;
    bool contains(int32_t i) const { return i >= from && i < to; }
};

// Columns of a plane out_cols wide with the given margins.
inline up_window up_columns_window(int32_t out_cols, int32_t left_margin, int32_t right_margin) {
    return {left_margin, wrap_sub(out_cols, right_margin)};
}

// Rows of a plane out_rows high, widened by `border` rows on either side.
inline up_window up_rows_window(int32_t out_rows, int32_t top_margin, int32_t bottom_margin,
                                int32_t border) {
    return {wrap_sub(top_margin, border), wrap_add(wrap_sub(out_rows, bottom_margin), border)};
}

// How the postfilter makes row j: grey; a copy of filtered row `source`; or
// midway between filtered rows `source` and source + 1 (for luma its four
// taps reach from source - 1 to source + 2). `source` counts filtered rows
// from output row 0, border rows not included.
enum class post_row_kind { grey, copy, midway };

struct post_row {
    post_row_kind kind;
    int32_t source;
};

// What every row of one postfilter call shares.
struct post_row_rules {
    int32_t doubling;  // 1 when rows are doubled, else 0
    int32_t bottom;    // 1 for filtered rows on the bottom-field grid
    int32_t doubled;   // out_rows << doubling (0 for no rows)
    up_window rows;    // the margins, doubled with the rows
    bool last_row_in_window;
};

inline post_row_rules post_rules_of(const postfilter_params& p) {
    post_row_rules r{};
    r.doubling = p.double_rows != 0 ? 1 : 0;
    r.bottom = p.bottom_field != 0 ? 1 : 0;
    r.doubled = p.out_rows > 0 ? p.out_rows << r.doubling : 0;
    r.rows = {wrap_shl(p.top_margin, r.doubling),
              wrap_sub(r.doubled, wrap_shl(p.bottom_margin, r.doubling))};
    r.last_row_in_window = p.last_row_in_window != 0;
    return r;
}

inline post_row post_row_of(const post_row_rules& r, int32_t j) {
    const bool inside = r.rows.contains(j) || (j == r.doubled && r.last_row_in_window);
    if (!inside) return {post_row_kind::grey, 0};
    if (r.doubling == 1 && (j & 1) == r.bottom) return {post_row_kind::copy, j >> 1};
    return {post_row_kind::midway, (j >> r.doubling) - r.bottom};
}

}  // namespace dsp_internal

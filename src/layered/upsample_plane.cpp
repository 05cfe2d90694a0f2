#include "layered/upsample_plane.h"

#include <algorithm>

#include "layered/up_arith.h"

namespace dsp_internal {

namespace {

// Bit length of n (position of its highest set bit, from 1); 0 for n <= 0.
int32_t bit_length(int32_t n) {
    int32_t bits = 0;
    for (uint32_t u = n > 0 ? static_cast<uint32_t>(n) : 0; u != 0; u >>= 1) ++bits;
    return bits;
}

// Fractional bits of a position accumulator: 16, or with level above 30 as
// many as let size << shift fit in 32 bits.
int32_t accumulator_shift(int32_t level, int32_t size) {
    return level > 30 ? 31 - bit_length(size - 1) : 16;
}

// size / extent in the accumulator format, rounded, modulo 2^32.
uint32_t step_of(int32_t size, int32_t shift, int32_t extent) {
    const uint32_t numerator =
        (static_cast<uint32_t>(size) << shift) + static_cast<uint32_t>(extent >> 1);
    return numerator / static_cast<uint32_t>(extent);
}

// Accumulator value at the origin:
//   ((phase_term * size) << product_shift + extent / 2) / extent + 2^(shift - 5).
// With phase terms up to 6 and shifts chosen for level above 30 the product
// reaches 2^31, so it is formed in 64 bits, where it is exact for any phase
// term below 2^20 in magnitude; the sum is taken modulo 2^32 as the
// accumulator. The division truncates toward zero (the phase term can be
// negative).
uint32_t start_of(int64_t phase_term, int32_t size, int32_t product_shift, int32_t extent,
                  int32_t shift) {
    const uint64_t product = static_cast<uint64_t>(phase_term) * static_cast<uint64_t>(size);
    const uint64_t numerator =
        (product << product_shift) + static_cast<uint64_t>(static_cast<int64_t>(extent >> 1));
    const int64_t quotient = static_cast<int64_t>(numerator) / extent;
    return static_cast<uint32_t>(static_cast<uint64_t>(quotient) + (uint64_t{1} << (shift - 5)));
}

}  // namespace

bool derive_up_plane(const resample_geometry& g, const up_plane_flags& flags,
                     up_plane_setup& setup) {
    const bool chroma = flags.is_chroma != 0;
    const bool postfilter = flags.postfilter != 0;
    const int32_t v = chroma ? 2 : 1;
    const int32_t b = flags.bottom_field != 0 ? 1 : 0;
    // Chroma phase terms: the grid of the picture produced (a) and read (b).
    int64_t ax = chroma ? g.out_chroma_phase_x : 0;
    int64_t ay = chroma ? g.out_chroma_phase_y : 0;
    int64_t bx = chroma ? g.in_chroma_phase_x : 0;
    int64_t by = chroma ? g.in_chroma_phase_y : 0;

    const int32_t sw = g.in_width / v;
    const int32_t sh = g.in_height / v;
    const int32_t ww = g.window_width / v;
    const int32_t wh = g.window_height / v;
    const int32_t ow = g.out_width / v;
    const int32_t oh = g.out_height / v;
    const int32_t wl = g.window_left / v;
    const int32_t wt = g.window_top / v;

    const bool lo_progressive = g.lo_progressive != 0;
    const bool hi_progressive = g.hi_progressive != 0;
    const int32_t source_is_field = lo_progressive ? 0 : 1;
    // 1 when the output is produced one field at a time.
    const int32_t by_fields = lo_progressive && hi_progressive ? 0 : 1;

    setup = up_plane_setup{};
    upsample_2d_params& f = setup.filter;
    f.in_cols = sw;
    f.in_rows = sh >> source_is_field;
    f.out_cols = ow;
    f.out_rows = oh >> by_fields;
    f.left_margin = wl;
    f.top_margin = wt >> by_fields;
    f.right_margin = wrap_sub(wrap_sub(ow, wl), ww);
    f.bottom_margin = wrap_sub(wrap_sub(f.out_rows, wh >> by_fields), f.top_margin);
    f.border_rows = postfilter ? (chroma ? 1 : 2) : 0;
    f.origin_x = wl;
    f.origin_y = by_fields == 0 ? wt : wt / 2;
    f.is_chroma = chroma ? 1 : 0;
    // A progressive source filtered to one output field spans half the window.
    const int32_t dh = lo_progressive && !hi_progressive ? wh / 2 : wh;
    if (f.in_cols < 1 || f.in_rows < 1 || ww < 1 || dh < 1) return false;

    // Both shifts come from the whole plane, not from the rows of one field.
    f.shift_x = accumulator_shift(g.level, sw);
    f.shift_y = accumulator_shift(g.level, sh);
    if (f.shift_x < 5 || f.shift_y < 5) return false;
    f.step_x = step_of(sw, f.shift_x, ww);
    f.step_y = step_of(sh, f.shift_y, dh);

    // Vertical phases of fields: a field's rows sit a quarter (or, for a
    // progressive source, half) of its row spacing off the frame grid.
    if (by_fields == 1) {
        if (!lo_progressive) {
            by += 4 * b;
            ay += 4 * b;
        } else {
            by = 2 * by + 2;
            ay = ay + 4 * b - v + 3;
        }
    }
    f.start_x = start_of(ax + 2, sw, f.shift_x - 2, ww, f.shift_x);
    f.offset_x = wrap_i32(static_cast<uint32_t>(4 * bx + 8));
    if (by_fields == 0) {
        f.start_y = start_of(ay + 2, sh, f.shift_y - 2, dh, f.shift_y);
        f.offset_y = wrap_i32(static_cast<uint32_t>(4 * by + 8));
    } else {
        f.start_y = start_of(ay + 2, sh, f.shift_y - 3, dh, f.shift_y);
        f.offset_y = wrap_i32(static_cast<uint32_t>(2 * by + 4));
    }

    postfilter_params& post = setup.post;
    setup.postfilter = postfilter ? 1 : 0;
    post.out_cols = ow;
    post.out_rows = f.out_rows;
    post.left_margin = f.left_margin;
    post.top_margin = f.top_margin;
    post.right_margin = f.right_margin;
    post.bottom_margin = f.bottom_margin;
    post.border_rows = f.border_rows;
    post.bottom_field = static_cast<uint8_t>(b);
    post.double_rows = flags.double_rows != 0 ? 1 : 0;
    post.is_chroma = f.is_chroma;

    // The last row of a plane of odd height lies on the top-field grid and
    // is not one of the rows the halved heights give. It is produced by the
    // same rule as its neighbours, and where the window covers it, it is a
    // window row.
    if (flags.last_row != 0 && oh > 0 && (oh & 1) != 0) {
        const int64_t last = int64_t{oh} - 1;
        const bool covered = int64_t{wt} <= last && last < int64_t{wt} + wh;
        if (postfilter && post.double_rows != 0) {
            post.last_row = 1;
            post.last_row_in_window = covered ? 1 : 0;
        } else if (!postfilter && by_fields == 1) {
            f.out_rows += 1;
            f.bottom_margin = wrap_sub(wrap_sub(f.out_rows, wh >> by_fields), f.top_margin);
            if (covered) f.bottom_margin = std::min(f.bottom_margin, 0);
        }
    }

    const int64_t out_rows = std::max(f.out_rows, 0);
    setup.result_rows = postfilter ? postfilter_rows(post) : static_cast<int32_t>(out_rows);
    setup.picture_cols = std::max({int64_t{sw}, int64_t{ow}, int64_t{1}});
    setup.picture_rows =
        std::max({int64_t{f.in_rows}, out_rows + 2 * f.border_rows, int64_t{setup.result_rows}});
    return true;
}

void layered_upsample_plane(work_buffers& work, const up_plane_setup& setup) {
    upsample_2d(work, setup.filter);
    if (setup.postfilter != 0) field_postfilter(work, setup.post);
}

}  // namespace dsp_internal

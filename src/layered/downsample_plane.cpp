#include "layered/downsample_plane.h"

#include <algorithm>
#include <limits>

#include "layered/down_field_prefilter.h"
#include "layered/downsample_2d.h"

namespace dsp_internal {

namespace {

// Fractional bits of the positions: 16, or with `level` above 30 as many as
// keep extent << shift within 32 bits. Below 5 the rounding term
// 2^(shift - 5) of the start values would not exist.
constexpr int32_t default_shift = 16;
constexpr int32_t smallest_shift = 5;

// The number of one-bit right shifts that bring v to 0; 0 for v <= 0.
int32_t bit_length(int64_t v) {
    int32_t bits = 0;
    for (; v > 0; v >>= 1) ++bits;
    return bits;
}

int32_t position_shift(int32_t level, int32_t extent) {
    if (level <= 30) return default_shift;
    return std::max(smallest_shift, 31 - bit_length(int64_t{extent} - 1));
}

// Values that feed wrapping 32-bit accumulators are formed modulo 2^32.
uint32_t wrap(int64_t v) { return static_cast<uint32_t>(v); }
int32_t wrap_signed(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// (extent << shift) + (divisor >> 1), divided by divisor, all unsigned 32-bit.
uint32_t position_step(int32_t extent, int32_t shift, int32_t divisor) {
    return ((wrap(extent) << shift) + wrap(divisor >> 1)) / wrap(divisor);
}

bool multiply_fits(int64_t a, int64_t b, int64_t& product) {
    const uint64_t ua = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
    const uint64_t ub = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
    if (ub != 0 && ua > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) / ub) {
        return false;
    }
    product = a * b;
    return true;
}

// ((phase_term * extent) << scale) + (divisor >> 1), divided by divisor with
// truncation toward zero, plus the rounding term 2^(shift - 5): the position
// of output sample 0. Formed without wrapping (the phase term alone can push
// the product past 2^31 when the shift has been fitted to the extent), then
// taken modulo 2^32 as the accumulator's start. False when it does not fit in
// 64 bits.
bool start_value(int64_t phase_term, int32_t extent, int32_t scale, int32_t divisor, int32_t shift,
                 uint32_t& start) {
    int64_t numerator = 0;
    if (!multiply_fits(phase_term, extent, numerator) ||
        !multiply_fits(numerator, int64_t{1} << scale, numerator)) {
        return false;
    }
    const int64_t half = divisor >> 1;
    if (numerator > std::numeric_limits<int64_t>::max() - half) return false;
    // The rounding term is added modulo 2^32: only the accumulator's 32 bits
    // count, and the quotient may already fill 64.
    const int64_t quotient = (numerator + half) / divisor;
    start = wrap(quotient) + (uint32_t{1} << (shift - 5));
    return true;
}

}  // namespace

bool derive_down_plane_parameters(const resample_geometry& g, bool is_chroma, bool bottom_field,
                                  downsample_2d_params& out) {
    const int32_t t = is_chroma ? 2 : 1;
    // Chroma phases in quarters of a chroma sample; luma sits at phase 0.
    const int64_t cxl = is_chroma ? g.out_chroma_phase_x : 0;
    int64_t cyl = is_chroma ? g.out_chroma_phase_y : 0;
    const int64_t cxh = is_chroma ? g.in_chroma_phase_x : 0;
    int64_t cyh = is_chroma ? g.in_chroma_phase_y : 0;

    const int32_t ow = g.out_width / t;
    const int32_t oh = g.out_height / t;
    const int32_t ww = g.window_width / t;
    const int32_t wh = g.window_height / t;
    const int32_t iw = g.in_width / t;
    const int32_t ih = g.in_height / t;
    const int32_t wl = g.window_left / t;
    const int32_t wt = g.window_top / t;
    if (ow < 1 || oh < 1) return false;

    const bool lo_progressive = g.lo_progressive != 0;
    const bool hi_progressive = g.hi_progressive != 0;
    const bool both_progressive = lo_progressive && hi_progressive;
    const int32_t s = both_progressive ? 0 : 1;
    const int32_t bf = bottom_field ? 1 : 0;

    out.out_cols = ow;
    // An interlaced output holds one field of the plane: the rows of its parity.
    out.out_rows = lo_progressive ? oh : oh / 2 + ((oh & 1) != 0 && bf == 0 ? 1 : 0);
    out.in_cols = iw;
    out.in_rows = ih >> s;
    if (out.in_cols < 1 || out.in_rows < 1) return false;
    out.win_left = wl;
    // Arithmetic shift: a window starting above the picture stays above it.
    out.win_top = wt >> s;
    out.right_margin = wrap_signed(int64_t{iw} - wl - ww);
    out.bottom_margin = wrap_signed(int64_t{out.in_rows} - (wh >> s) - out.win_top);

    // From a frame to a progressive picture of one field, vertical positions
    // count field rows of the window.
    const int32_t wv = lo_progressive && !hi_progressive ? wh / 2 : wh;
    out.shift_x = position_shift(g.level, ww);
    out.shift_y = position_shift(g.level, wv);
    out.step_x = position_step(ww, out.shift_x, ow);
    // The full plane height, also when only one field is produced.
    out.step_y = position_step(wv, out.shift_y, oh);

    if (!both_progressive) {
        if (lo_progressive) {
            cyh = cyh + 4 * bf - t + 3;
            cyl = 2 * cyl + 2;
        } else {
            cyh += 4 * bf;
            cyl += 4 * bf;
        }
    }

    if (!start_value(cxl + 2, ww, out.shift_x - 2, ow, out.shift_x, out.init_x)) return false;
    out.offset_x = wrap_signed(4 * cxh + 8 - 16 * int64_t{wl});
    if (both_progressive) {
        if (!start_value(cyl + 2, wv, out.shift_y - 2, oh, out.shift_y, out.init_y)) return false;
        out.offset_y = wrap_signed(4 * cyh + 8 - 16 * int64_t{wt});
    } else {
        // Positions count field rows: the unshifted window top in half rows.
        if (!start_value(cyl + 2, wv, out.shift_y - 3, oh, out.shift_y, out.init_y)) return false;
        out.offset_y = wrap_signed(2 * cyh + 4 - 8 * int64_t{wt});
    }
    return true;
}

int64_t down_plane_input_rows(const downsample_2d_params& p, bool prefilter) {
    return prefilter ? 2 * int64_t{p.in_rows} : p.in_rows;
}

void layered_downsample_plane(const resample_geometry& g, bool is_chroma, work_buffers& work,
                              bool bottom_field, bool prefilter) {
    downsample_2d_params p{};
    if (!derive_down_plane_parameters(g, is_chroma, bottom_field, p)) return;
    if (prefilter) field_prefilter(work, p.in_cols, p.in_rows, bottom_field);
    downsample_2d(work, p);
}

}  // namespace dsp_internal

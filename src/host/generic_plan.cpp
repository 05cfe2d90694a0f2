// The generic method: stages of at most 2x for large reductions, the
// reductions before the enlargement when the directions differ, the field
// operation in the stage of its direction, sizes fitted per axis.
#include <algorithm>
#include <vector>

#include "host/axis_fit.h"
#include "host/host_sizes.h"
#include "host/plan_steps.h"

namespace dsp_host {

namespace {

struct size2 {
    int32_t w, h;
};

// Field flags of the library's field modes, as its parameter step sets them.
bool lo_progressive(int32_t lib_mode) { return lib_mode != 1 && lib_mode != 4 && lib_mode != 5; }
bool hi_progressive(int32_t lib_mode) { return lib_mode != 1 && lib_mode != 2 && lib_mode != 3; }

struct call_request {
    bool enlarging = false;
    size2 src{}, dst{};
    int32_t lib_mode = 0;
    bool two_frames = false;  // modes 4 and 5
    int32_t in_px = -1, in_py = 0, out_px = -1, out_py = 0;
    int32_t level = 0;
};

axis_request axis_of(const call_request& c, bool vertical, int32_t level) {
    axis_request a;
    a.in = vertical ? c.src.h : c.src.w;
    a.out = vertical ? c.dst.h : c.dst.w;
    a.enlarging = c.enlarging;
    a.level = level;
    if (vertical) {
        a.small_multiple = lo_progressive(c.lib_mode) ? 16 : 32;
        a.window_shift = hi_progressive(c.lib_mode) ? 1 : 2;
        a.field_of_frame = c.lib_mode == 2 || c.lib_mode == 3;
    }
    return a;
}

stage make_stage(const call_request& c) {
    axis_fit fx = fit_axis(axis_of(c, false, c.level));
    axis_fit fy = fit_axis(axis_of(c, true, c.level));
    int32_t level = c.level;
    if (c.level <= 30 && std::max(fx.drift, fy.drift) > exact_drift) {
        // More fractional bits in the library's accumulators.
        const axis_fit gx = fit_axis(axis_of(c, false, 31));
        const axis_fit gy = fit_axis(axis_of(c, true, 31));
        if (std::max(gx.drift, gy.drift) < std::max(fx.drift, fy.drift)) {
            fx = gx;
            fy = gy;
            level = 31;
        }
    }
    stage st;
    library_call& lib = st.call;
    lib.method = 0;
    lib.field_mode = c.lib_mode;
    lib.level = level;
    lib.in_phase_x = c.in_px;
    lib.in_phase_y = c.in_py;
    lib.out_phase_x = c.out_px;
    lib.out_phase_y = c.out_py;
    lib.in_width = fx.lib_in;
    lib.in_height = fy.lib_in;
    lib.out_width = fx.lib_out;
    lib.out_height = fy.lib_out;
    if (c.enlarging && lib.in_width >= lib.out_width && lib.in_height >= lib.out_height) {
        // Fields to frames at an unchanged size: the library makes frames
        // from fields only when enlarging, so the output gets grey rows below
        // a window that is the input itself, and they are cropped.
        lib.window_override = true;
        lib.window_width = lib.in_width;
        lib.window_height = lib.in_height;
        lib.out_width = lib.in_width;
        lib.out_height = lib.in_height + 4;
        st.extra_rows = true;
    }
    st.src_width = c.src.w;
    st.src_height = c.src.h;
    st.dst_width = c.dst.w;
    st.dst_height = c.dst.h;
    // The entering picture is the smaller one when enlarging; an
    // interlaced one is padded field by field.
    const bool source_interlaced =
        c.enlarging ? !lo_progressive(c.lib_mode) : !hi_progressive(c.lib_mode);
    st.fill = source_interlaced ? pad_fill::edge_per_field : pad_fill::edge;
    st.frames_in = c.two_frames && !c.enlarging ? 2 : 1;
    st.frames_out = c.two_frames && c.enlarging ? 2 : 1;
    st.drift = std::max(fx.drift, fy.drift);
    return st;
}

// Sizes a reducing axis passes through: halvings while more than 2x is
// left, the last step taking the remainder.
std::vector<int32_t> reduction_steps(int32_t in, int32_t out, bool single_call) {
    std::vector<int32_t> sizes{in};
    if (in <= out) return sizes;
    int32_t s = in;
    while (!single_call && s > 2 * out) {
        s = (s + 1) / 2;
        sizes.push_back(s);
    }
    if (s != out) sizes.push_back(out);
    return sizes;
}

// An axis whose ratio no padded pair near the real sizes gives (853 -> 1280)
// goes through an intermediate size from which both calls are exact: an
// enlargement by a whole factor (whose window is a whole multiple of the
// aligned input) then a reduction, or a reduction to a whole number of
// macroblocks then an enlargement from it. Progressive calls only.
bool chained_stages(const call_request& c, std::vector<stage>& out) {
    if (c.lib_mode != 0) return false;
    auto axis_ok = [&](bool vertical) {
        return fit_axis(axis_of(c, vertical, c.level)).drift <= exact_drift;
    };
    size2 mid = c.dst;
    bool changed = false;
    for (int v = 0; v < 2; ++v) {
        const bool vertical = v == 1;
        if (axis_ok(vertical)) continue;
        const int32_t in = vertical ? c.src.h : c.src.w;
        const int32_t to = vertical ? c.dst.h : c.dst.w;
        int32_t m = 0;
        if (c.enlarging) {
            m = (to / in + 1) * in;  // a whole factor past the target
        } else {
            m = to / 16 * 16;  // whole macroblocks below the target
            if (m < 16 || m >= to) return false;
        }
        if (m > max_library_extent / 2) return false;
        (vertical ? mid.h : mid.w) = m;
        changed = true;
    }
    if (!changed) return false;
    call_request first = c, second = c;
    first.dst = mid;
    second.src = mid;
    second.enlarging = !c.enlarging;
    second.in_px = c.out_px;
    second.in_py = c.out_py;
    // Axes kept by a call stay 1:1 in it.
    if (c.enlarging) {
        if (mid.w == c.dst.w) second.src.w = c.dst.w;
        if (mid.h == c.dst.h) second.src.h = c.dst.h;
    }
    stage a = make_stage(first), b = make_stage(second);
    if (std::max(a.drift, b.drift) > exact_drift) return false;
    out.push_back(a);
    out.push_back(b);
    return true;
}

}  // namespace

bool plan_generic(plan& p, std::string& error) {
    const dsp_host_settings& s = p.settings;
    const int32_t mode = s.field_mode;
    const bool has_window = s.window_width != 0 || s.window_height != 0;
    p.out_phase_x = s.out_chroma_phase_x;
    p.out_phase_y = s.out_chroma_phase_y;
    p.out_siting_exact = true;

    const bool same_siting =
        s.in_chroma_phase_x == s.out_chroma_phase_x && s.in_chroma_phase_y == s.out_chroma_phase_y;
    const bool same_size = s.in_width == s.out_width && s.in_height == s.out_height;
    if (same_size && same_siting && !has_window &&
        (mode == DSP_HOST_PROGRESSIVE || mode == DSP_HOST_INTERLACED))
        return true;  // a copy

    // The field operation, as a library mode, and the direction it needs.
    int32_t field_lib_mode = 0;  // library mode of the stage that changes the fields
    int32_t other_lib_mode = 0;  // of the stages before it (after it: progressive or as is)
    int32_t after_lib_mode = 0;
    bool field_stage_enlarges = false;
    bool two_frames = false;
    switch (mode) {
        case DSP_HOST_PROGRESSIVE:
            break;
        case DSP_HOST_INTERLACED:
            field_lib_mode = other_lib_mode = after_lib_mode = 1;
            break;
        case DSP_HOST_TOP_FIELD:
        case DSP_HOST_BOTTOM_FIELD:
            field_lib_mode = mode;
            field_stage_enlarges = s.out_height > s.in_height;
            other_lib_mode = 0;
            after_lib_mode = field_stage_enlarges ? 1 : 0;
            break;
        case DSP_HOST_FRAMES_TO_FIELDS_TFF:
        case DSP_HOST_FRAMES_TO_FIELDS_BFF:
            field_lib_mode = mode == DSP_HOST_FRAMES_TO_FIELDS_TFF ? 4 : 5;
            two_frames = true;
            other_lib_mode = 0;
            after_lib_mode = 1;
            break;
        default:
            field_lib_mode = mode == DSP_HOST_FIELDS_TO_FRAMES_TFF ? 4 : 5;
            two_frames = true;
            field_stage_enlarges = true;
            other_lib_mode = 1;
            after_lib_mode = 0;
            break;
    }
    const bool field_op = mode != DSP_HOST_PROGRESSIVE && mode != DSP_HOST_INTERLACED;

    // Reductions first (each axis at most 2x per stage unless asked
    // otherwise), then the enlargement.
    const std::vector<int32_t> xs = reduction_steps(s.in_width, std::min(s.in_width, s.out_width),
                                                    s.single_call != 0 || has_window);
    const std::vector<int32_t> ys = reduction_steps(
        s.in_height, std::min(s.in_height, s.out_height), s.single_call != 0 || has_window);
    const size_t reductions = std::max(xs.size(), ys.size()) - 1;
    struct planned {
        bool enlarging;
        size2 src, dst;
    };
    std::vector<planned> calls;
    size2 at{s.in_width, s.in_height};
    for (size_t i = 1; i <= reductions; ++i) {
        const size2 next{xs[std::min(i, xs.size() - 1)], ys[std::min(i, ys.size() - 1)]};
        calls.push_back({false, at, next});
        at = next;
    }
    const bool enlarges = s.out_width > at.w || s.out_height > at.h;
    if (enlarges) {
        calls.push_back({true, at, {s.out_width, s.out_height}});
    }
    // A field operation needs a call of its direction; a siting change or a
    // window needs at least one call.
    size_t field_index = 0;
    if (field_op) {
        if (field_stage_enlarges) {
            if (!enlarges) calls.push_back({true, at, at});
            field_index = calls.size() - 1;
        } else if (two_frames) {
            // Two frames become one at the last reduction.
            if (reductions == 0) {
                calls.insert(calls.begin(),
                             {false, {s.in_width, s.in_height}, {s.in_width, s.in_height}});
            }
            field_index = 0;
            for (size_t i = 0; i < calls.size(); ++i)
                if (!calls[i].enlarging) field_index = i;
        } else {
            // One field becomes a frame at the first reduction.
            if (reductions == 0) {
                calls.insert(calls.begin(),
                             {false, {s.in_width, s.in_height}, {s.in_width, s.in_height}});
            }
            field_index = 0;
        }
    }
    if (calls.empty()) calls.push_back({false, at, at});
    if (has_window && calls.size() > 1) {
        error =
            "a window needs a plan of one call: both directions reduced, or both enlarged, "
            "with no field operation of the other direction";
        return false;
    }

    for (size_t i = 0; i < calls.size(); ++i) {
        call_request c;
        c.enlarging = calls[i].enlarging;
        c.src = calls[i].src;
        c.dst = calls[i].dst;
        c.level = s.level;
        c.lib_mode = !field_op          ? field_lib_mode
                     : i == field_index ? field_lib_mode
                     : i < field_index  ? other_lib_mode
                                        : after_lib_mode;
        c.two_frames = field_op && two_frames && i == field_index;
        // The siting changes once, in the first call.
        c.in_px = i == 0 ? s.in_chroma_phase_x : s.out_chroma_phase_x;
        c.in_py = i == 0 ? s.in_chroma_phase_y : s.out_chroma_phase_y;
        c.out_px = s.out_chroma_phase_x;
        c.out_py = s.out_chroma_phase_y;
        stage st = make_stage(c);
        if (!has_window && st.drift > exact_drift && chained_stages(c, p.stages)) continue;
        if (has_window) {
            // The host's window: one call with the window as given.
            library_call& lib = st.call;
            set_even_sizes(lib, s);
            lib.window_override = true;
            lib.window_left = s.window_left;
            lib.window_top = s.window_top;
            lib.window_width = s.window_width;
            lib.window_height = s.window_height;
            st.extra_rows = false;
        }
        p.stages.push_back(st);
    }
    return true;
}

}  // namespace dsp_host

// The dyadic, crop, Lanczos-3 and six-tap methods: one library call each,
// with even (and for the enlargers exactly proportional) library sizes.
#include <cstdlib>

#include "host/axis_fit.h"
#include "host/host_sizes.h"
#include "host/plan_steps.h"

namespace dsp_host {

namespace {

stage one_call(const dsp_host_settings& s, int32_t method) {
    stage st;
    st.call.method = method;
    st.call.level = s.level;
    st.src_width = s.in_width;
    st.src_height = s.in_height;
    st.dst_width = s.out_width;
    st.dst_height = s.out_height;
    return st;
}

// The fixed kernels place output sample 0 on input sample 0, in each plane:
// a chroma grid stays where it is only when it is co-sited with luma sample
// 0 on that axis, or when the axis keeps its size.
void fixed_kernel_siting(plan& p, int32_t doublings_or_ratio_changes_x, int32_t changes_y) {
    const dsp_host_settings& s = p.settings;
    p.out_phase_x = s.in_chroma_phase_x;
    p.out_phase_y = s.in_chroma_phase_y;
    p.out_siting_exact = (doublings_or_ratio_changes_x == 0 || s.in_chroma_phase_x == -1) &&
                         (changes_y == 0 || s.in_chroma_phase_y == -1);
}

// The settings' window lies inside a width x height picture.
bool window_inside(const dsp_host_settings& s, int32_t width, int32_t height) {
    return s.window_left >= 0 && s.window_top >= 0 &&
           int64_t{s.window_left} + s.window_width <= width &&
           int64_t{s.window_top} + s.window_height <= height;
}

}  // namespace

bool plan_dyadic(plan& p, std::string& error) {
    const dsp_host_settings& s = p.settings;
    const bool enlarging = s.out_width > s.in_width || s.out_height > s.in_height;
    const int32_t small_w = enlarging ? s.in_width : s.out_width;
    const int32_t small_h = enlarging ? s.in_height : s.out_height;
    const int32_t large_w = enlarging ? s.out_width : s.in_width;
    const int32_t large_h = enlarging ? s.out_height : s.in_height;
    const int32_t q = large_w / small_w;
    if ((q != 1 && q != 2 && q != 4 && q != 8) || q * small_w != large_w ||
        q * small_h != large_h) {
        error =
            "dyadic needs one factor of 2, 4 or 8 in both directions: the output must be the "
            "input divided or multiplied by it exactly" +
            sizes_text(s);
        return false;
    }
    const int32_t stages = q == 8 ? 3 : q == 4 ? 2 : q == 2 ? 1 : 0;
    fixed_kernel_siting(p, stages, stages);
    if (q == 1) return true;  // a copy
    // The factor is kept for odd sizes by padding the smaller picture to
    // even and the larger one by the same factor.
    stage st = one_call(s, DSP_HOST_DYADIC);
    if (enlarging) {
        st.call.in_width = even_up(s.in_width);
        st.call.in_height = even_up(s.in_height);
        st.call.out_width = q * st.call.in_width;
        st.call.out_height = q * st.call.in_height;
    } else {
        st.call.out_width = even_up(s.out_width);
        st.call.out_height = even_up(s.out_height);
        st.call.in_width = q * st.call.out_width;
        st.call.in_height = q * st.call.out_height;
    }
    p.stages.push_back(st);
    return true;
}

bool plan_fixed_enlarger(plan& p, std::string& error) {
    (void)error;
    const dsp_host_settings& s = p.settings;
    const bool has_window = s.window_width != 0 || s.window_height != 0;
    fixed_kernel_siting(p, s.in_width != s.out_width, s.in_height != s.out_height);
    if (s.in_width == s.out_width && s.in_height == s.out_height && !has_window) return true;
    stage st = one_call(s, s.method);
    if (has_window) {
        set_even_sizes(st.call, s);
        st.call.window_override = true;
        st.call.window_left = s.window_left;
        st.call.window_top = s.window_top;
        st.call.window_width = s.window_width;
        st.call.window_height = s.window_height;
    } else {
        // The same fit as the generic enlarger: the library aligns the input
        // to whole macroblocks and scales the window with it.
        axis_request ax;
        ax.in = s.in_width;
        ax.out = s.out_width;
        ax.enlarging = true;
        axis_request ay = ax;
        ay.in = s.in_height;
        ay.out = s.out_height;
        const axis_fit fx = fit_axis(ax);
        const axis_fit fy = fit_axis(ay);
        st.call.in_width = fx.lib_in;
        st.call.out_width = fx.lib_out;
        st.call.in_height = fy.lib_in;
        st.call.out_height = fy.lib_out;
        if (st.call.in_width > st.call.out_width || st.call.in_height > st.call.out_height) {
            // An axis kept at its size: the padded sizes must stay equal.
            if (st.call.in_width > st.call.out_width) st.call.out_width = st.call.in_width;
            if (st.call.in_height > st.call.out_height) st.call.out_height = st.call.in_height;
        }
        st.drift = std::max(fx.drift, fy.drift);
    }
    p.stages.push_back(st);
    return true;
}

bool plan_crop(plan& p, std::string& error) {
    const dsp_host_settings& s = p.settings;
    p.out_phase_x = s.in_chroma_phase_x;
    p.out_phase_y = s.in_chroma_phase_y;
    p.out_siting_exact = true;
    const bool has_window = s.window_width != 0 || s.window_height != 0;
    const bool enlarging = s.out_width > s.in_width || s.out_height > s.in_height;
    if (!has_window && s.in_width == s.out_width && s.in_height == s.out_height) return true;
    stage st = one_call(s, DSP_HOST_CROP);
    set_even_sizes(st.call, s);
    if (enlarging) {
        // The input is placed at the window's position in a grey picture.
        st.fill = pad_fill::grey;
        if (has_window) {
            if (s.window_width != s.in_width || s.window_height != s.in_height) {
                error =
                    "crop enlarging places the input in a grey picture: the window size "
                    "must be the input size (" +
                    size_text(s.in_width, s.in_height) + ")";
                return false;
            }
            if (!window_inside(s, s.out_width, s.out_height)) {
                error = "the window leaves the output picture (" +
                        size_text(s.out_width, s.out_height) + ")";
                return false;
            }
            st.call.window_position_only = true;
            st.call.window_left = s.window_left;
            st.call.window_top = s.window_top;
        }
    } else if (has_window) {
        if (s.window_width != s.out_width || s.window_height != s.out_height) {
            error =
                "crop cuts the window out of the input: the window size must be the output "
                "size (" +
                size_text(s.out_width, s.out_height) + ")";
            return false;
        }
        if (!window_inside(s, s.in_width, s.in_height)) {
            error =
                "the window leaves the input picture (" + size_text(s.in_width, s.in_height) + ")";
            return false;
        }
        // The even output picture is cut at the window's position; the
        // input is padded far enough to the right and down to hold it.
        st.call.window_override = true;
        st.call.window_left = s.window_left;
        st.call.window_top = s.window_top;
        st.call.window_width = st.call.out_width;
        st.call.window_height = st.call.out_height;
        st.call.in_width = std::max(st.call.in_width, even_up(s.window_left + st.call.out_width));
        st.call.in_height = std::max(st.call.in_height, even_up(s.window_top + st.call.out_height));
    }
    p.stages.push_back(st);
    return true;
}

}  // namespace dsp_host

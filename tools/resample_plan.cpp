#include "resample_plan.h"

#include "dsp_resample.h"
#include "tool_failure.h"

namespace {

int32_t round_up_even(int32_t v) { return v + (v & 1); }

std::string size_text(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string window_text(const window_rect& w) {
    return std::to_string(w.left) + "," + std::to_string(w.top) + "," + std::to_string(w.width) +
           "," + std::to_string(w.height);
}

field_order swapped(field_order order) {
    return order == field_order::top_first      ? field_order::bottom_first
           : order == field_order::bottom_first ? field_order::top_first
                                                : order;
}

// Sample aspect ratio that keeps the display shape when the region
// region_w x region_h of one picture becomes the region target_w x target_h
// of the other.
y4m_ratio rescaled_aspect(y4m_ratio in, int64_t region_w, int64_t region_h, int64_t target_w,
                          int64_t target_h) {
    if (in.num == 0 || in.den == 0) return y4m_ratio{};
    return reduced_ratio(in.num * region_w * target_h, in.den * region_h * target_w);
}

y4m_ratio scaled_rate(y4m_ratio rate, int frames_in, int frames_out) {
    if (rate.num == 0 || rate.den == 0) return rate;
    return reduced_ratio(int64_t{rate.num} * frames_out, int64_t{rate.den} * frames_in);
}

void check_window(const tool_options& o, const stream_format& in, int32_t out_w, int32_t out_h,
                  bool enlarging) {
    const window_rect& w = o.window;
    const int32_t large_w = enlarging ? out_w : in.width, large_h = enlarging ? out_h : in.height;
    const int32_t small_w = enlarging ? in.width : out_w, small_h = enlarging ? in.height : out_h;
    const char* where = enlarging ? "output" : "input";
    if (int64_t{w.left} + w.width > large_w || int64_t{w.top} + w.height > large_h)
        fail_usage("--window " + window_text(w) + " leaves the " + where + " picture (" +
                   size_text(large_w, large_h) + ")");
    if (w.width < small_w || w.height < small_h)
        fail_usage("--window must be at least as large as the " +
                   std::string(enlarging ? "input" : "output") + " picture (" +
                   size_text(small_w, small_h) + ")");
}

// The host layer numbers the two-frame modes by direction.
int32_t host_field_mode(const field_plan& f) {
    if (f.frames_in == 2) return f.mode == 5 ? DSP_HOST_FRAMES_TO_FIELDS_BFF
                                             : DSP_HOST_FRAMES_TO_FIELDS_TFF;
    if (f.frames_out == 2) return f.mode == 5 ? DSP_HOST_FIELDS_TO_FRAMES_BFF
                                              : DSP_HOST_FIELDS_TO_FRAMES_TFF;
    return f.mode;
}

}  // namespace

const char* method_name(int32_t method) {
    switch (method) {
        case RESAMPLE_GENERIC:
            return "generic";
        case RESAMPLE_DYADIC:
            return "dyadic";
        case RESAMPLE_CROP:
            return "crop";
        case RESAMPLE_LANCZOS:
            return "lanczos";
        case RESAMPLE_SIXTAP:
            return "sixtap";
        default:
            return "unknown";
    }
}

resample_plan make_plan(const tool_options& o, const stream_format& input) {
    resample_plan p;
    p.input = input;
    if (o.have_interlace) p.input.order = o.interlace;
    if (o.have_in_siting) p.input.siting = o.in_siting;
    const stream_format& in = p.input;
    const int32_t out_w = o.have_size ? o.size.width : in.width;
    const int32_t out_h = o.have_size ? o.size.height : in.height;
    const std::string sizes = size_text(in.width, in.height) + " -> " + size_text(out_w, out_h);
    const std::string method = std::string("--method ") + method_name(o.method);

    // The host layer runs a reduction in one direction and an enlargement in
    // the other as two calls for the generic method; a window would belong
    // to neither picture, and the other methods work in one direction.
    const bool mixed =
        (in.width > out_w && in.height < out_h) || (in.width < out_w && in.height > out_h);
    if (mixed && (o.method != RESAMPLE_GENERIC || o.have_window))
        fail_usage("cannot reduce one dimension and enlarge the other (" + sizes + ")" +
                   (o.method == RESAMPLE_GENERIC ? " with --window" : " with " + method));

    dsp_host_settings& host = p.host;
    dsp_host_settings_init(&host, in.width, in.height, out_w, out_h);
    host.method = o.method;
    host.level = o.level;
    host.single_call = o.single_call ? 1 : 0;
    const chroma_siting out_siting = o.have_out_siting ? o.out_siting : in.siting;
    host.in_chroma_phase_x = in.siting.phase_x;
    host.in_chroma_phase_y = in.siting.phase_y;
    host.out_chroma_phase_x = out_siting.phase_x;
    host.out_chroma_phase_y = out_siting.phase_y;
    // As the library decides it: sizes rounded up to even.
    p.enlarging = round_up_even(in.width) < round_up_even(out_w) ||
                  round_up_even(in.height) < round_up_even(out_h);

    const bool scaling_method =
        o.method == RESAMPLE_DYADIC || o.method == RESAMPLE_LANCZOS || o.method == RESAMPLE_SIXTAP;
    if ((o.method == RESAMPLE_LANCZOS || o.method == RESAMPLE_SIXTAP) &&
        (in.width > out_w || in.height > out_h))
        fail_usage(method +
                   " only enlarges: the output must be at least the input size in "
                   "both directions (" +
                   sizes + ")");
    // The dyadic factor (kept at odd sizes by padding) is the host layer's
    // rule; its refusal names it.
    if (o.method == RESAMPLE_DYADIC && o.have_window)
        fail_usage("--window cannot be used with --method dyadic");

    // Field handling belongs to the generic method; the others resample whole
    // frames, and crop moves rows without mixing fields.
    if (o.method == RESAMPLE_GENERIC) {
        std::string error;
        // The field operation takes the direction of the height: a taller
        // output puts a progressive frame on a field's grid, any other makes
        // a progressive frame of a field.
        if (!resolve_field_mode(o.field, in.order, out_h > in.height, p.fields, error))
            fail_usage("--field-mode: " + error);
    } else {
        if (o.field_given && o.field != field_request::progressive)
            fail_usage("--field-mode other than progressive needs --method generic");
        if (scaling_method && !o.field_given && in.order != field_order::progressive)
            fail_usage("the input is interlaced and " + method +
                       " resamples whole frames: use --method generic, or give "
                       "--field-mode progressive to treat the frames as progressive");
        p.fields = field_plan{};
        if (o.method == RESAMPLE_CROP) p.fields.output_order = in.order;
    }
    host.field_mode = host_field_mode(p.fields);

    if (o.have_window) {
        const window_rect& w = o.window;
        if (o.method == RESAMPLE_CROP && p.enlarging) {
            // Padding places the input at the window's position.
            if (w.width != in.width || w.height != in.height)
                fail_usage(
                    "--method crop enlarging pads the input into a grey picture: the "
                    "--window size must be the input size (" +
                    size_text(in.width, in.height) + ")");
            check_window(o, in, out_w, out_h, true);
        } else {
            check_window(o, in, out_w, out_h, p.enlarging);
        }
        host.window_left = w.left;
        host.window_top = w.top;
        host.window_width = w.width;
        host.window_height = w.height;
        // Rows moved by an odd number swap the fields of an interlaced frame.
        if (o.method == RESAMPLE_CROP && (w.top & 1) != 0)
            p.fields.output_order = swapped(p.fields.output_order);
    }

    stream_format& out = p.output;
    out = in;
    out.width = out_w;
    out.height = out_h;
    out.siting = out_siting;
    out.order = p.fields.output_order;
    out.rate = scaled_rate(in.rate, p.fields.frames_in, p.fields.frames_out);
    // The display shape is kept: the region that maps onto the smaller
    // picture is the window (by default the whole larger picture, for crop
    // the smaller picture itself).
    const bool crop_default = o.method == RESAMPLE_CROP && !o.have_window;
    if (p.enlarging) {
        const int32_t ww = o.have_window ? o.window.width : crop_default ? in.width : out_w;
        const int32_t wh = o.have_window ? o.window.height : crop_default ? in.height : out_h;
        out.aspect = rescaled_aspect(in.aspect, in.width, in.height, ww, wh);
    } else {
        const int32_t ww = o.have_window ? o.window.width : crop_default ? out_w : in.width;
        const int32_t wh = o.have_window ? o.window.height : crop_default ? out_h : in.height;
        out.aspect = rescaled_aspect(in.aspect, ww, wh, out_w, out_h);
    }

    if (o.y4m_output) {
        std::string tag;
        if (!y4m_tag_for_siting(out.siting, tag))
            fail_usage("Y4M has no chroma tag for siting " + siting_name(out.siting) +
                       ": choose center, left or topleft, or write raw output");
    }
    return p;
}

/*
 * Makes a library context from the plan's settings and runs single pictures through it.
 * make_context writes the settings into the context's fields and then has the library check them.
 * probe_library uses that context for one trial call on a grey picture and turns each kind of
 * refusal into a tool_failure naming the sizes and method.
 */
#include "library_context.h"

#include <cstring>
#include <new>

#include "frame_resampler.h"

#include "tool_failure.h"

context_owner make_context(const library_settings& s, std::string& error) {
    context_owner ctx(dsp_resample_init(s.in_width, s.in_height, s.out_width, s.out_height));
    if (!ctx) {
        error = "the library refused the sizes";
        return ctx;
    }
    resample_ctx& c = *ctx;
    c.method = s.method;
    c.field_mode = s.field_mode;
    resample_geometry& g = c.geometry;
    g.level = s.level;
    g.in_chroma_phase_x = s.in_siting.phase_x;
    g.in_chroma_phase_y = s.in_siting.phase_y;
    g.out_chroma_phase_x = s.out_siting.phase_x;
    g.out_chroma_phase_y = s.out_siting.phase_y;
    // The position is written in both window modes, but the size and window mode only for a full
    // override; with position only, they keep what dsp_resample_init left there.
    if (s.window_override || s.window_position_only) {
        g.window_left = s.window.left;
        g.window_top = s.window.top;
    }
    if (s.window_override) {
        c.window_override = 1;
        g.window_mode = 2;  // keep the host's window as given
        g.window_width = s.window.width;
        g.window_height = s.window.height;
    }
    // Has to follow the field writes above, since this call judges the method, sitings and window
    // along with the sizes.
    const int32_t rc =
        dsp_resample_set_param(ctx.get(), s.in_width, s.in_height, s.out_width, s.out_height);
    if (rc != 0) {
        error = "the library refused these settings (dsp_resample_set_param returned " +
                std::to_string(rc) + ")";
        // Frees the refused context, so callers need to test only for an empty owner.
        ctx.reset();
    }
    return ctx;
}

call_result resample_picture(resample_ctx* ctx, picture_buffers& buffers) {
    call_result r;
    yuv_picture pic = picture_descriptor(buffers);
    r.code = dsp_resample(ctx, &pic, &r.reported_width, &r.reported_height);
    return r;
}

call_result probe_library(const resample_plan& plan) {
    const library_settings& s = plan.library;
    const std::string what = std::to_string(s.in_width) + "x" + std::to_string(s.in_height) +
                             " -> " + std::to_string(s.out_width) + "x" +
                             std::to_string(s.out_height) + " with --method " +
                             method_name(s.method);
    std::string error;
    context_owner ctx = make_context(s, error);
    if (!ctx) fail_usage(error + " for " + what);
    call_result r;
    try {
        // The second set of planes is requested when either side of the call handles two frames.
        // The buffers use the plan's own size because the output is written over the input.
        picture_buffers buffers =
            make_picture_buffers(plan.buffer_width, plan.buffer_height,
                                 plan.fields.frames_in == 2 || plan.fields.frames_out == 2);
        for (int i = 0; i < 3; ++i) {
            // 128 is mid grey in luma and neutral in chroma. Filling whole buffers, padding
            // included, means the library reads no unset samples.
            std::memset(buffers.primary[i].data(), 128, buffers.primary[i].size());
            if (!buffers.secondary[i].empty())
                std::memset(buffers.secondary[i].data(), 128, buffers.secondary[i].size());
        }
        r = resample_picture(ctx.get(), buffers);
    } catch (const std::bad_alloc&) {
        fail_input(worker_memory_message(plan));
    }
    // The code is checked before the reported size, which means something only after a successful
    // call.
    if (r.code != 0)
        fail_input("the library cannot resample " + what + " (dsp_resample returned " +
                   std::to_string(r.code) + ")");
    // A larger size than asked for is accepted and returned to the caller: for 640x360, a report
    // of 640x368 passes and 640x352 fails.
    if (r.reported_width < s.out_width || r.reported_height < s.out_height)
        fail_input("the library reported " + std::to_string(r.reported_width) + "x" +
                   std::to_string(r.reported_height) + " for " + what);
    return r;
}

/*
 * Builds the contexts and buffers for a plan's library calls, then runs the plan over them frame
 * after frame. prepare_worker has to succeed first; the caller then writes each source frame into
 * the view from staged_source and calls run_staged. Each later stage copies its input out of the
 * previous stage's buffers, and every stage pads its input and lets the library work in its own
 * buffers. The output views point into the worker, so they hold only until the next frame is
 * staged or the worker is prepared again.
 */
#include "host/worker.h"

#include <algorithm>

#include "host/axis_fit.h"
#include "host/host_sizes.h"

namespace dsp_host {

namespace {

context_owner make_context(const library_call& c) {
    context_owner ctx(dsp_resample_init(c.in_width, c.in_height, c.out_width, c.out_height));
    if (!ctx) return ctx;
    ctx->method = c.method;
    ctx->field_mode = c.field_mode;
    resample_geometry& g = ctx->geometry;
    g.level = c.level;
    g.in_chroma_phase_x = c.in_phase_x;
    g.in_chroma_phase_y = c.in_phase_y;
    g.out_chroma_phase_x = c.out_phase_x;
    g.out_chroma_phase_y = c.out_phase_y;
    // Either flag passes on the window's position; its size and the override mode go in only with
    // window_override.
    if (c.window_override || c.window_position_only) {
        g.window_left = c.window_left;
        g.window_top = c.window_top;
    }
    if (c.window_override) {
        ctx->window_override = 1;
        g.window_mode = 2;
        g.window_width = c.window_width;
        g.window_height = c.window_height;
    }
    // The fields above are assigned first so that they are in place for this call. A nonzero
    // result frees the context, and the caller sees an empty owner just as when init fails.
    if (dsp_resample_set_param(ctx.get(), c.in_width, c.in_height, c.out_width, c.out_height) != 0)
        ctx.reset();
    return ctx;
}

// Library calls a stage makes per frame: one per lane, except the
// two-frame calls, which take or give two lanes at once.
int32_t lanes_in(const stage& st, int32_t incoming) { return st.frames_in == 2 ? 1 : incoming; }

// How far the library reads into the buffer beyond its input size: the
// alignment of the smaller side when enlarging.
void fill_extent(const library_call& c, int32_t& w, int32_t& h) {
    w = c.in_width;
    h = c.in_height;
    // Growth in one dimension is enough to align both. Otherwise the extent is the input size
    // itself, and padding covers only what the stage's source picture leaves free of it.
    if (c.out_width > c.in_width || c.out_height > c.in_height) {
        w = aligned_small_side(c.in_width, 16);
        h = aligned_small_side(c.in_height, 32);
    }
}

}  // namespace

int32_t prepare_worker(worker_state& w) {
    const plan& p = w.p;
    w.stages.clear();
    w.stages.resize(p.stages.size());
    int32_t lanes = p.frames_in;
    for (size_t i = 0; i < p.stages.size(); ++i) {
        const stage& st = p.stages[i];
        stage_state& ss = w.stages[i];
        // One context serves all lanes of the stage, whose calls run one after another.
        ss.ctx = make_context(st.call);
        if (!ss.ctx) return DSP_HOST_REFUSED;
        const int32_t calls = lanes_in(st, lanes);
        ss.lanes.resize(static_cast<size_t>(calls));
        for (contract_buffers& b : ss.lanes)
            make_contract_buffers(b, st.call, st.frames_in == 2 || st.frames_out == 2);
        // The lanes leaving this stage enter the next. Two frames through a one-to-one stage take
        // 2 calls; a two-in stage after it takes 1 call and leaves one lane.
        lanes = st.frames_in == 2 ? 1 : st.frames_out == 2 ? 2 : lanes;
    }
    if (p.stages.empty()) {
        // Even sizes, as every library buffer has.
        library_call whole;
        whole.in_width = whole.out_width = even_up(p.settings.in_width);
        whole.in_height = whole.out_height = even_up(p.settings.in_height);
        for (int32_t i = 0; i < p.frames_in; ++i)
            make_contract_buffers(w.copy_source[i], whole, false);
    }
    return DSP_HOST_OK;
}

picture_view staged_source(worker_state& w, int32_t index) {
    if (w.stages.empty()) return primary_view(w.copy_source[index]);
    const stage& first = w.p.stages.front();
    stage_state& ss = w.stages.front();
    // A two-in first stage takes both frames in one buffer set, the second in the secondary
    // planes.
    if (first.frames_in == 2)
        return index == 0 ? primary_view(ss.lanes[0]) : secondary_view(ss.lanes[0]);
    return primary_view(ss.lanes[static_cast<size_t>(index)]);
}

int32_t run_staged(worker_state& w, picture_view* outputs) {
    const plan& p = w.p;
    if (p.stages.empty()) {
        // With no calls to make, the staged source is itself the output and nothing is copied.
        for (int32_t i = 0; i < p.frames_in; ++i) outputs[i] = primary_view(w.copy_source[i]);
        return DSP_HOST_OK;
    }
    // The frames in flight between calls, as views into the last buffers.
    picture_view current[2];
    int32_t lanes = p.frames_in;
    for (size_t i = 0; i < p.stages.size(); ++i) {
        const stage& st = p.stages[i];
        stage_state& ss = w.stages[i];
        // Stage the entering frames (the first stage's were written in
        // place), then pad beyond them.
        picture_view in[2];
        for (int32_t l = 0; l < lanes; ++l) {
            contract_buffers& b = ss.lanes[st.frames_in == 2 ? 0 : static_cast<size_t>(l)];
            in[l] = (st.frames_in == 2 && l == 1) ? secondary_view(b) : primary_view(b);
            if (i > 0) copy_picture(current[l], in[l], st.src_width, st.src_height);
            int32_t fw = 0, fh = 0;
            fill_extent(st.call, fw, fh);
            // Padding is redone for every frame, since the library leaves its output in these same
            // planes.
            fill_beyond(in[l], b, st.src_width, st.src_height, fw, fh, st.fill);
        }
        const int32_t calls = lanes_in(st, lanes);
        for (int32_t c = 0; c < calls; ++c) {
            contract_buffers& b = ss.lanes[static_cast<size_t>(c)];
            yuv_picture pic{};
            yuv_plane* planes[3] = {&pic.y, &pic.u, &pic.v};
            for (int k = 0; k < 3; ++k) {
                planes[k]->primary = b.primary[k].data();
                planes[k]->secondary = b.secondary[k].empty() ? nullptr : b.secondary[k].data();
            }
            int32_t rw = 0, rh = 0;
            if (dsp_resample(ss.ctx.get(), &pic, &rw, &rh) != 0) return DSP_HOST_REFUSED;
            // A larger result is accepted because the next stage copies just its own source size
            // from the top left; a smaller one would pass on samples this call did not produce.
            if (rw < st.dst_width || rh < st.dst_height) return DSP_HOST_REFUSED;
        }
        if (st.frames_in == 2) {
            current[0] = primary_view(ss.lanes[0]);
            lanes = 1;
        } else if (st.frames_out == 2) {
            // The single call left its second frame in the secondary planes.
            current[0] = primary_view(ss.lanes[0]);
            current[1] = secondary_view(ss.lanes[0]);
            lanes = 2;
        } else {
            for (int32_t l = 0; l < lanes; ++l)
                current[l] = primary_view(ss.lanes[static_cast<size_t>(l)]);
        }
    }
    for (int32_t l = 0; l < lanes; ++l) outputs[l] = current[l];
    return DSP_HOST_OK;
}

}  // namespace dsp_host

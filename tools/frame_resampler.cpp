#include "frame_resampler.h"

#include <cstdlib>
#include <new>

#include "library_context.h"

struct frame_resampler {
    const resample_plan* plan = nullptr;
    context_owner ctx;
    picture_buffers buffers;
};

void frame_resampler_deleter::operator()(frame_resampler* r) const { delete r; }

namespace {

bool two_buffers(const resample_plan& plan) {
    return plan.fields.frames_in == 2 || plan.fields.frames_out == 2;
}

// The library reads beyond the picture: what lies there must be the
// picture's own edges (or grey where crop pads).
void fill_input(const resample_plan& plan, const plane_set& planes) {
    if (plan.pad_with_grey)
        fill_beyond_picture_grey(planes, plan.input.width, plan.input.height);
    else
        fill_beyond_picture(planes, plan.input.width, plan.input.height,
                            plan.fields.input_interlaced);
}

// The library's work set: about four bytes per sample of the larger picture.
int64_t work_set_bytes(const resample_plan& plan) {
    return 4 * int64_t{plan.buffer_width} * plan.buffer_height;
}

}  // namespace

int64_t resampler_bytes(const resample_plan& plan) {
    return picture_buffer_bytes(plan.buffer_width, plan.buffer_height, two_buffers(plan)) +
           work_set_bytes(plan);
}

std::string worker_memory_message(const resample_plan& plan) {
    const int64_t mb = (resampler_bytes(plan) + (1 << 20) - 1) >> 20;
    return "out of memory for the buffers of one worker thread (" + std::to_string(mb) +
           " MB for " + std::to_string(plan.input.width) + "x" +
           std::to_string(plan.input.height) + " -> " + std::to_string(plan.output.width) + "x" +
           std::to_string(plan.output.height) + ")";
}

resampler_status make_resampler(const resample_plan& plan, resampler_owner& resampler,
                                std::string& error) {
    try {
        resampler_owner r(new frame_resampler);
        r->plan = &plan;
        r->ctx = make_context(plan.library, error);
        if (!r->ctx) return resampler_status::refused;
        r->buffers = make_picture_buffers(plan.buffer_width, plan.buffer_height, two_buffers(plan));
        // The library allocates its work set in each call: a worker starts
        // only while there is room for that as well.
        void* volatile work_set = std::malloc(static_cast<size_t>(work_set_bytes(plan)));
        if (work_set == nullptr) throw std::bad_alloc();
        std::free(work_set);
        resampler = std::move(r);
        return resampler_status::ok;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return resampler_status::no_memory;
    }
}

plane_set resampler_source(frame_resampler& r, int index) {
    return index == 0 ? primary_planes(r.buffers) : secondary_planes(r.buffers);
}

resampler_status resample_frames(frame_resampler& r, plane_set results[2], std::string& error) {
    const resample_plan& plan = *r.plan;
    fill_input(plan, primary_planes(r.buffers));
    if (plan.fields.frames_in == 2) fill_input(plan, secondary_planes(r.buffers));
    call_result c;
    try {
        c = resample_picture(r.ctx.get(), r.buffers);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return resampler_status::no_memory;
    }
    if (c.code != 0) {
        error = "the library refused the picture (dsp_resample returned " +
                std::to_string(c.code) + ")";
        return resampler_status::refused;
    }
    results[0] = primary_planes(r.buffers);
    results[1] = secondary_planes(r.buffers);
    return resampler_status::ok;
}

/*
 * Turns a plan into host-layer calls and carries them out for one worker. plan_host_calls has to
 * run first, because it fills the host plan and the plan information that the other functions
 * read. make_resampler then builds either a host worker or, for a plan that changes nothing, one
 * plain picture buffer. For each job the caller writes into the planes from resampler_source and
 * calls resample_frames, which hands back views into memory the resampler already holds, so no
 * picture is copied between the two calls.
 */
#include "frame_resampler.h"

#include <cstdlib>
#include <new>

#include "tool_failure.h"

struct frame_resampler {
    dsp_host_worker* worker = nullptr;
    int32_t in_height = 0, out_height = 0;
    // A plan without library calls is a copy: the frame is written out from
    // where it was read, which the tool holds itself (the host layer's own
    // staging for copies is too narrow for the chroma of odd widths).
    bool copy = false;
    // Used only when copy is true; worker stays null then, and in_height and out_height stay 0.
    picture_buffers frame;
    ~frame_resampler() { dsp_host_worker_destroy(worker); }
};

// Defined here because the header only declares frame_resampler, and delete needs the complete
// type to run its destructor.
void frame_resampler_deleter::operator()(frame_resampler* r) const { delete r; }

namespace {

// The plan holds its host plan as pointer to const, while the destroy call wants a mutable one,
// hence the cast.
struct host_plan_deleter {
    void operator()(const dsp_host_plan* p) const {
        dsp_host_plan_destroy(const_cast<dsp_host_plan*>(p));
    }
};

std::string size_text(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

int64_t picture_bytes(int32_t w, int32_t h) {
    return int64_t{w} * h + 2 * int64_t{chroma_extent(w)} * chroma_extent(h);
}

// The library's work set: about four bytes per sample of the larger picture.
int64_t work_set_bytes(const resample_plan& plan) {
    const dsp_host_settings& s = plan.host;
    // Width and height are maximised separately, so the result can exceed both pictures: 100x400
    // -> 200x300 counts as 200x400, which is 320000 bytes.
    const int64_t w = s.in_width > s.out_width ? s.in_width : s.out_width;
    const int64_t h = s.in_height > s.out_height ? s.in_height : s.out_height;
    return 4 * w * h;
}

// Views the host's memory without owning it. The height is passed in because the rows are set from
// it: plane 0 gets all of them, planes 1 and 2 the chroma count.
plane_set planes_of(const dsp_host_image& image, int32_t height) {
    plane_set p;
    for (int i = 0; i < 3; ++i) {
        p.plane[i].data = image.plane[i];
        p.plane[i].stride = static_cast<int32_t>(image.stride[i]);
        p.plane[i].rows = i == 0 ? height : chroma_extent(height);
    }
    return p;
}

// Zero library calls alone are not enough: a copy resampler has a single buffer that serves as
// source and result, so the frame counts must be one, the sizes equal and no window set. The
// answer depends on host_info and so is meaningful only after plan_host_calls.
bool is_copy(const resample_plan& plan) {
    const dsp_host_settings& s = plan.host;
    return plan.host_info.library_calls == 0 && plan.host_info.frames_in == 1 &&
           plan.host_info.frames_out == 1 && s.in_width == s.out_width &&
           s.in_height == s.out_height && s.window_width == 0;
}

}  // namespace

void plan_host_calls(resample_plan& plan) {
    dsp_host_plan* raw = nullptr;
    char error[256] = "";
    const int32_t rc = dsp_host_plan_create(&plan.host, &raw, error, sizeof(error));
    if (rc == DSP_HOST_NO_MEMORY) fail_input("out of memory while planning the library calls");
    if (rc != DSP_HOST_OK)
    {
        // The buffer starts out empty, so a refusal without text still gets a message. A rule that
        // already contains " -> " gets only the method appended, which avoids naming the sizes
        // twice.
        const std::string rule = error[0] != '\0' ? error : "the host layer refused the settings";
        // The host's rules name the sizes themselves where they matter.
        fail_usage(rule.find(" -> ") != std::string::npos
                       ? rule + " (--method " + method_name(plan.host.method) + ")"
                       : rule + " (" + size_text(plan.host.in_width, plan.host.in_height) + " -> " +
                             size_text(plan.host.out_width, plan.host.out_height) +
                             " with --method " + method_name(plan.host.method) + ")");
    }
    // Ownership passes to the plan here, before the information is queried, so the early return
    // below does not leak the host plan.
    plan.host_plan.reset(raw, host_plan_deleter());
    dsp_host_plan_info& info = plan.host_info;
    if (dsp_host_plan_get_info(raw, &info) != DSP_HOST_OK) return;
    if (info.out_siting_exact) {
        // Written where Y4M can say it; otherwise the header keeps the
        // siting asked for.
        const chroma_siting real{info.out_chroma_phase_x, info.out_chroma_phase_y};
        // The tag text itself is dropped; only whether one exists for this siting decides if the
        // output siting is replaced.
        std::string tag;
        if (y4m_tag_for_siting(real, tag)) plan.output.siting = real;
    }
}

int64_t resampler_bytes(const resample_plan& plan) {
    const dsp_host_settings& s = plan.host;
    // A copy holds one picture and needs no work set, matching what make_resampler allocates for
    // it.
    if (is_copy(plan)) return picture_bytes(s.in_width, s.in_height);
    const int64_t frames_in = plan.fields.frames_in, frames_out = plan.fields.frames_out;
    return frames_in * picture_bytes(s.in_width, s.in_height) +
           frames_out * picture_bytes(s.out_width, s.out_height) + work_set_bytes(plan);
}

std::string worker_memory_message(const resample_plan& plan) {
    // Rounds up to whole units of 1048576 bytes, so a small picture is reported as 1 MB and not 0.
    const int64_t mb = (resampler_bytes(plan) + (1 << 20) - 1) >> 20;
    return "out of memory for the buffers of one worker thread (" + std::to_string(mb) +
           " MB for " + size_text(plan.input.width, plan.input.height) + " -> " +
           size_text(plan.output.width, plan.output.height) + ")";
}

resampler_status make_resampler(const resample_plan& plan, resampler_owner& resampler,
                                std::string& error) {
    try {
        // Built in a local owner and moved out only on success. Any failure frees the partly made
        // resampler and leaves the caller's owner as it was.
        resampler_owner r(new frame_resampler);
        if (is_copy(plan)) {
            const dsp_host_settings& s = plan.host;
            r->copy = true;
            // Odd sides are padded to even, so 641x361 gets 642x362 buffers.
            r->frame = make_picture_buffers(s.in_width + (s.in_width & 1),
                                            s.in_height + (s.in_height & 1), false);
            resampler = std::move(r);
            return resampler_status::ok;
        }
        const int32_t rc = dsp_host_worker_create(plan.host_plan.get(), &r->worker);
        if (rc == DSP_HOST_NO_MEMORY) {
            error = "out of memory";
            return resampler_status::no_memory;
        }
        if (rc != DSP_HOST_OK) {
            error = "the host layer refused a worker (" + std::to_string(rc) + ")";
            return resampler_status::refused;
        }
        r->in_height = plan.host.in_height;
        r->out_height = plan.host.out_height;
        // The library allocates its work set in each call: a worker starts
        // only while there is room for that as well.
        void* volatile work_set = std::malloc(static_cast<size_t>(work_set_bytes(plan)));
        // Joins the failed probe to the handler below, which also catches a failed new, so both
        // end as no_memory.
        if (work_set == nullptr) throw std::bad_alloc();
        // The pointer is volatile to keep the compiler from removing the allocation and release as
        // an unused pair.
        std::free(work_set);
        resampler = std::move(r);
        return resampler_status::ok;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return resampler_status::no_memory;
    }
}

plane_set resampler_source(frame_resampler& r, int index) {
    if (r.copy) return primary_planes(r.frame);
    dsp_host_image where;
    // There is no status here: a refused index comes back as a default plane_set, which the caller
    // has to tell from a usable one.
    if (dsp_host_source_frame(r.worker, index, &where) != DSP_HOST_OK) return plane_set{};
    return planes_of(where, r.in_height);
}

resampler_status resample_frames(frame_resampler& r, plane_set results[2], std::string& error) {
    if (r.copy) {
        // The result is the source buffer itself, so reading the next frame overwrites it; write
        // it out before that. results[1] is left untouched.
        results[0] = primary_planes(r.frame);
        return resampler_status::ok;
    }
    // Zeroed so that an image the host leaves unfilled has null planes and not stray pointers;
    // both entries are converted below whatever the frame count.
    dsp_host_image out[2] = {};
    const int32_t rc = dsp_host_resize_staged(r.worker, out);
    if (rc == DSP_HOST_NO_MEMORY) {
        error = "out of memory";
        return resampler_status::no_memory;
    }
    if (rc != DSP_HOST_OK) {
        error = "the host layer refused the picture (dsp_host_resize_staged returned " +
                std::to_string(rc) + ")";
        return resampler_status::refused;
    }
    results[0] = planes_of(out[0], r.out_height);
    results[1] = planes_of(out[1], r.out_height);
    return resampler_status::ok;
}

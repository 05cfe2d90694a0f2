// The exported functions: argument checks, and no exception leaves them.
#include <cstring>
#include <new>
#include <string>

#include "dsp_resample_host.h"
#include "host/plan_build.h"
#include "host/plan_text.h"
#include "host/worker.h"

// The C side holds only a pointer to this. The plan is a value inside, so deleting the handle
// frees the stages with it.
struct dsp_host_plan {
    dsp_host::plan p;
};

// Holds the running state together with its own copy of the plan. Workers made from one plan
// therefore don't refer back to it, and the plan may be destroyed before them.
struct dsp_host_worker {
    dsp_host::worker_state state;
};

namespace {

// Cuts the message to the buffer and always ends it with a zero: with size 8, "out of memory"
// becomes the seven characters "out of " and the terminator. A null buffer or size 0 means the
// caller wants no text; the size test also keeps size - 1 from wrapping round.
void write_error(const std::string& message, char* error, size_t size) {
    if (error == nullptr || size == 0) return;
    const size_t n = message.size() < size - 1 ? message.size() : size - 1;
    std::memcpy(error, message.data(), n);
    error[n] = '\0';
}

}  // namespace

extern "C" void dsp_host_settings_init(dsp_host_settings* s, int32_t in_width, int32_t in_height,
                                       int32_t out_width, int32_t out_height) {
    if (s == nullptr) return;
    *s = dsp_host_settings{};
    s->in_width = in_width;
    s->in_height = in_height;
    s->out_width = out_width;
    s->out_height = out_height;
    // Both horizontal phases start at -1 and the vertical ones keep the value of the reset, so
    // input and output siting begin equal. A caller who sets only equal sizes then gets a plan
    // without stages, a plain copy.
    s->in_chroma_phase_x = -1;
    s->out_chroma_phase_x = -1;
}

extern "C" int32_t dsp_host_plan_create(const dsp_host_settings* settings, dsp_host_plan** plan,
                                        char* error, size_t error_size) {
    if (settings == nullptr || plan == nullptr) return DSP_HOST_NULL_ARGUMENT;
    *plan = nullptr;
    // The caller's handle is already null here, so a refusal or a lack of memory leaves nothing to
    // destroy. The plan is built in a local and moved to the heap only once it is complete.
    try {
        dsp_host::plan p;
        std::string message;
        if (!dsp_host::build_plan(*settings, p, message)) {
            write_error(message, error, error_size);
            return DSP_HOST_REFUSED;
        }
        *plan = new dsp_host_plan{std::move(p)};
        // Empties the caller's buffer, so text from an earlier failed call isn't taken for a
        // message of this one.
        write_error("", error, error_size);
        return DSP_HOST_OK;
    } catch (const std::bad_alloc&) {
        write_error("out of memory", error, error_size);
        return DSP_HOST_NO_MEMORY;
    }
}

extern "C" void dsp_host_plan_destroy(dsp_host_plan* plan) { delete plan; }

// Reports what build_plan settled, with no planning of its own. The flags become 0 or 1 for C
// callers, and library_calls is 0 when the output is a copy of the source.
extern "C" int32_t dsp_host_plan_get_info(const dsp_host_plan* plan, dsp_host_plan_info* info) {
    if (plan == nullptr || info == nullptr) return DSP_HOST_NULL_ARGUMENT;
    const dsp_host::plan& p = plan->p;
    *info = dsp_host_plan_info{};
    info->frames_in = p.frames_in;
    info->frames_out = p.frames_out;
    info->out_interlaced = p.out_interlaced ? 1 : 0;
    info->out_chroma_phase_x = p.out_phase_x;
    info->out_chroma_phase_y = p.out_phase_y;
    info->out_siting_exact = p.out_siting_exact ? 1 : 0;
    info->library_calls = static_cast<int32_t>(p.stages.size());
    info->geometry_exact = p.geometry_exact ? 1 : 0;
    info->max_drift = p.max_drift;
    return DSP_HOST_OK;
}

// Returns the full length without the terminator, even when the text was cut to fit. A caller can
// pass a null buffer to measure, then allocate one byte more than the result and call again. A
// null plan or a lack of memory gives 0.
extern "C" size_t dsp_host_plan_describe(const dsp_host_plan* plan, char* text, size_t size) {
    if (plan == nullptr) return 0;
    try {
        const std::string t = dsp_host::describe_plan(plan->p);
        write_error(t, text, size);
        return t.size();
    } catch (const std::bad_alloc&) {
        write_error("", text, size);
        return 0;
    }
}

extern "C" int32_t dsp_host_worker_create(const dsp_host_plan* plan, dsp_host_worker** worker) {
    if (plan == nullptr || worker == nullptr) return DSP_HOST_NULL_ARGUMENT;
    *worker = nullptr;
    // Declared outside the try block so that the handler can free it. If the allocation itself
    // failed it is still null, and deleting null does nothing.
    dsp_host_worker* w = nullptr;
    try {
        w = new dsp_host_worker{};
        // The copy comes first because prepare_worker gets nothing but the state and has to find
        // the plan in it.
        w->state.p = plan->p;
        const int32_t rc = dsp_host::prepare_worker(w->state);
        if (rc != DSP_HOST_OK) {
            delete w;
            return rc;
        }
    } catch (const std::bad_alloc&) {
        delete w;
        return DSP_HOST_NO_MEMORY;
    }
    *worker = w;
    return DSP_HOST_OK;
}

extern "C" void dsp_host_worker_destroy(dsp_host_worker* worker) { delete worker; }

// Gives the caller the planes of the worker's own input picture, to be written directly before
// dsp_host_resize_staged and so without the copy that dsp_host_resize makes. Index 1 is valid only
// for plans that take two frames.
extern "C" int32_t dsp_host_source_frame(dsp_host_worker* worker, int32_t index,
                                         dsp_host_image* where) {
    if (worker == nullptr || where == nullptr) return DSP_HOST_NULL_ARGUMENT;
    if (index < 0 || index >= worker->state.p.frames_in) return DSP_HOST_REFUSED;
    const dsp_host::picture_view v = dsp_host::staged_source(worker->state, index);
    for (int i = 0; i < 3; ++i) {
        where->plane[i] = v.plane[i];
        where->stride[i] = v.stride[i];
    }
    return DSP_HOST_OK;
}

namespace {

// Shared by both resize functions. The outputs array needs room for two views, since a
// fields-to-frames plan yields two frames.
int32_t run(dsp_host_worker* worker, dsp_host::picture_view* outputs) {
    try {
        return dsp_host::run_staged(worker->state, outputs);
    } catch (const std::bad_alloc&) {
        return DSP_HOST_NO_MEMORY;
    }
}

// Tests the pointers only; strides and plane sizes remain the caller's duty.
bool has_planes(const dsp_host_image& image) {
    return image.plane[0] != nullptr && image.plane[1] != nullptr && image.plane[2] != nullptr;
}

}  // namespace

// Runs on whatever the staged input holds and hands back plane pointers instead of copying
// samples. The result must have room for frames_out images, and it is left untouched when the run
// fails.
extern "C" int32_t dsp_host_resize_staged(dsp_host_worker* worker, dsp_host_image* result) {
    if (worker == nullptr || result == nullptr) return DSP_HOST_NULL_ARGUMENT;
    dsp_host::picture_view outputs[2];
    const int32_t rc = run(worker, outputs);
    if (rc != DSP_HOST_OK) return rc;
    for (int32_t f = 0; f < worker->state.p.frames_out; ++f)
        for (int i = 0; i < 3; ++i) {
            result[f].plane[i] = outputs[f].plane[i];
            result[f].stride[i] = outputs[f].stride[i];
        }
    return DSP_HOST_OK;
}

extern "C" int32_t dsp_host_resize(dsp_host_worker* worker, const dsp_host_image* source,
                                   const dsp_host_image* output) {
    if (worker == nullptr || source == nullptr || output == nullptr) return DSP_HOST_NULL_ARGUMENT;
    dsp_host::worker_state& w = worker->state;
    const dsp_host_settings& s = w.p.settings;
    // Source and output are arrays of frames_in and frames_out images. All of them are checked
    // before the first copy, so a missing plane leaves the staged input as it was.
    for (int32_t f = 0; f < w.p.frames_in; ++f)
        if (!has_planes(source[f])) return DSP_HOST_NULL_ARGUMENT;
    for (int32_t f = 0; f < w.p.frames_out; ++f)
        if (!has_planes(output[f])) return DSP_HOST_NULL_ARGUMENT;
    for (int32_t f = 0; f < w.p.frames_in; ++f)
        dsp_host::copy_picture(dsp_host::view_of(source[f]), dsp_host::staged_source(w, f),
                               s.in_width, s.in_height);
    dsp_host::picture_view outputs[2];
    const int32_t rc = run(worker, outputs);
    if (rc != DSP_HOST_OK) return rc;
    // Copies the size the caller asked for, not the padded size of the library's output, and only
    // after a successful run.
    for (int32_t f = 0; f < w.p.frames_out; ++f)
        dsp_host::copy_picture(outputs[f], dsp_host::view_of(output[f]), s.out_width, s.out_height);
    return DSP_HOST_OK;
}

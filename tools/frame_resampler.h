// One worker's resampling step through the host layer: where the source
// frames of one call are written (inside the worker's own staging), and the
// call that turns them into output frames, which stay where the host layer
// made them. Each worker thread owns one; nothing in it is shared but the
// plan, which is read only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "picture_buffers.h"
#include "resample_plan.h"

// Plans the library's calls from plan.host once, and takes from the plan's
// information what the output really is: its chroma siting where the
// host layer says one describes it exactly. Throws tool_failure when the
// host layer refuses the settings.
void plan_host_calls(resample_plan& plan);

struct frame_resampler;

struct frame_resampler_deleter {
    void operator()(frame_resampler* r) const;
};
using resampler_owner = std::unique_ptr<frame_resampler, frame_resampler_deleter>;

enum class resampler_status { ok, no_memory, refused };

// Makes the host worker (contexts and staging) for the plan. On failure
// `error` says what was refused; out of memory is a status, not a throw.
resampler_status make_resampler(const resample_plan& plan, resampler_owner& resampler,
                                std::string& error);

// Bytes one resampler holds about (its staging and the library's work set),
// for messages.
int64_t resampler_bytes(const resample_plan& plan);

// "out of memory for the buffers of one worker thread (N MB for A -> B)".
std::string worker_memory_message(const resample_plan& plan);

// Where source frame `index` (0, or 1 for the two-frame modes) goes: the
// picture at the top-left of the planes.
plane_set resampler_source(frame_resampler& resampler, int index);

// Resamples the source frames written. On success results[0 .. frames_out-1]
// are the output frames (the picture at their top-left), valid until the
// next call.
resampler_status resample_frames(frame_resampler& resampler, plane_set results[2],
                                 std::string& error);

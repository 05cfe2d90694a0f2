// One worker's resampling step: where the source frames of one call are
// written, and the call that turns them into the output frames. Each worker
// thread owns one; nothing in it is shared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "picture_buffers.h"
#include "resample_plan.h"

struct frame_resampler;

struct frame_resampler_deleter {
    void operator()(frame_resampler* r) const;
};
using resampler_owner = std::unique_ptr<frame_resampler, frame_resampler_deleter>;

enum class resampler_status { ok, no_memory, refused };

// Makes the contexts and buffers for the plan. On failure `error` says what
// was refused; out of memory is a status, not a throw.
resampler_status make_resampler(const resample_plan& plan, resampler_owner& resampler,
                                std::string& error);

// Bytes one resampler holds (its buffers and the library's work set), for
// messages.
int64_t resampler_bytes(const resample_plan& plan);

// "out of memory for the buffers of one worker thread (N MB for A -> B)".
std::string worker_memory_message(const resample_plan& plan);

// Where source frame `index` (0, or 1 for the two-frame modes) goes: the
// picture at the top-left of the planes.
plane_set resampler_source(frame_resampler& resampler, int index);

// Resamples the source frames written. On success results[0 .. frames_out-1]
// are the output frames (the picture at their top-left), valid until the
// source is written again.
resampler_status resample_frames(frame_resampler& resampler, plane_set results[2],
                                 std::string& error);

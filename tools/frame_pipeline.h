// The frame pipeline: the calling thread reads and writes, worker threads
// resample. Each worker has its own library context; each job slot its own
// buffers, reused from job to job, so memory stays at a fixed number of
// pictures whatever the stream length. Jobs are written in the order they
// were read, so the output is the same for every thread count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "library_context.h"
#include "picture_buffers.h"
#include "resample_plan.h"

struct frame_job {
    picture_buffers buffers;
    int64_t first_frame = 0;  // input frame number of the job's first frame, from 1
    call_result result;
    std::string error;  // set by the worker when the call failed
};

struct pipeline_setup {
    const resample_plan* plan = nullptr;
    std::string input_name;  // for messages
    int threads = 1;
    int64_t memory_budget = int64_t{1} << 30;  // bytes for workers and job slots
};

struct pipeline_io {
    // Fills the job's input picture(s) and first_frame; false at the end of
    // the input. A throw ends reading: the jobs read before are still
    // resampled and written, then the throw is passed on.
    std::function<bool(frame_job&)> read;
    // Writes one resampled job; called in reading order.
    std::function<void(frame_job&)> write;
};

// Returns the number of jobs written. Throws tool_failure.
int64_t run_pipeline(const pipeline_setup& setup, const pipeline_io& io);

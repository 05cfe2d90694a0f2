// The frame pipeline. Every worker thread runs the whole path of a frame:
// it takes the input's turn and reads the next source frame(s) straight into
// its own resampler, resamples them while other workers read or write, then
// takes the output's turn in reading order and writes the result from where
// it lies. A frame stays on one core from read to write, reading and writing
// are never two threads' work at once, and the output is the same for every
// thread count.
//
// The calling thread is the first worker; more are started only while they
// help. Memory grows by one resampler per worker, so by the frames in flight.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frame_resampler.h"
#include "resample_plan.h"

struct pipeline_setup {
    const resample_plan* plan = nullptr;
    std::string input_name;   // for messages
    int64_t first_frame = 1;  // the input's number of the first frame read, for messages
    int threads = 1;         // the most workers
    // True: start `threads` workers at once. False: start more while the
    // resampling is slower than reading and writing, up to `threads`.
    bool fixed_threads = false;
    bool quiet = false;  // no notes on stderr
};

// Time spent in each step, summed over the workers, in seconds.
struct pipeline_times {
    double reading = 0;
    double resampling = 0;
    double writing = 0;
    double waiting = 0;  // for the input's or the output's turn
    int workers = 0;     // most workers that ran at once
    int64_t jobs = 0;
};

struct pipeline_io {
    // Fills the resampler's source frame(s) for the next job; false at the
    // end of the input. Called in the input's turn. A throw ends reading: the
    // jobs read before are still resampled and written, then the throw is
    // passed on.
    std::function<bool(frame_resampler&)> read;
    // Writes the output frames of one job; called in reading order.
    std::function<void(const plane_set* frames)> write;
};

// Returns the number of jobs written. Throws tool_failure.
int64_t run_pipeline(const pipeline_setup& setup, const pipeline_io& io, pipeline_times* times);

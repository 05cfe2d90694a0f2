// Median time per frame of one implementation.
#pragma once

#include <functional>
#include <vector>

struct timing_settings {
    int warmup_frames = 3;
    int min_frames = 15;
    int max_frames = 500;
    double min_seconds = 0.4;  // of timed frames, once min_frames are done
};

// Runs prepare() then frame() repeatedly; only frame() is timed. Warm-up
// frames are not counted. Returns the median in milliseconds.
double median_frame_ms(const std::function<void()>& prepare, const std::function<void()>& frame,
                       const timing_settings& settings);

// The same for several implementations of one job, their frames taken in
// turn (prepare() before each), so that a change in the machine's load
// touches all of them alike: the way to compare two variants in one run.
// One median per frame function, in their order.
std::vector<double> median_frame_ms_in_turn(const std::function<void()>& prepare,
                                            const std::vector<std::function<void()>>& frames,
                                            const timing_settings& settings);

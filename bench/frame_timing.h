// Median time per frame of one implementation.
#pragma once

#include <functional>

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

// Median time per frame of one implementation.
#pragma once

#include <functional>
#include <string>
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

// One implementation of a job for median_frame_ms_in_turn: prepare() runs
// before each of its frames, untimed.
struct timed_case {
    std::string name;
    std::function<void()> prepare;
    std::function<void()> frame;
};

// The same for several implementations of one job, their frames taken in
// turn, round after round, so that a change in the machine's load touches
// all of them alike: the way to compare implementations in one run. One
// median per case, in their order.
std::vector<double> median_frame_ms_in_turn(const std::vector<timed_case>& cases,
                                            const timing_settings& settings);

// Progress on stderr: frames done, of how many when known, frames per second
// and the time left, rewritten in place a few times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

struct progress_meter {
    bool enabled = false;
    int64_t total = -1;  // frames expected, -1 when unknown
    FILE* to = stderr;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last_shown;
    bool shown = false;
};

progress_meter start_progress(bool enabled, int64_t total);
void update_progress(progress_meter& meter, int64_t done);
// Shows the final count and ends the line.
void finish_progress(progress_meter& meter, int64_t done);

// Seconds since the meter started.
double elapsed_seconds(const progress_meter& meter);

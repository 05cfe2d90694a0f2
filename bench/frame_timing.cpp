/*
 * Times a list of cases in rounds: each round gives every case one untimed prepare and one timed
 * frame, in list order, and each case's samples are then reduced to a median. The single-case call
 * is the same loop over a list of one.
 */
#include "frame_timing.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {

double median_of(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    // An even count averages the two middle times: 4 samples give the mean of sorted entries 1 and
    // 2.
    return n % 2 == 1 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
}

}  // namespace

double median_frame_ms(const std::function<void()>& prepare, const std::function<void()>& frame,
                       const timing_settings& settings) {
    return median_frame_ms_in_turn({{"", prepare, frame}}, settings)[0];
}

std::vector<double> median_frame_ms_in_turn(const std::vector<timed_case>& cases,
                                            const timing_settings& settings) {
    using clock = std::chrono::steady_clock;
    for (int i = 0; i < settings.warmup_frames; ++i) {
        for (const timed_case& c : cases) {
            c.prepare();
            c.frame();
        }
    }
    std::vector<std::vector<double>> ms(cases.size());
    double total = 0.0;
    int rounds = 0;
    // The time goal is a sum over all cases: at 0.4 s, three cases run until 1.2 s of frames have
    // gathered, however unevenly they share it. max_frames ends the loop even if neither minimum
    // is met.
    while (rounds < settings.max_frames &&
           (rounds < settings.min_frames || total < settings.min_seconds * double(cases.size()))) {
        for (size_t f = 0; f < cases.size(); ++f) {
            cases[f].prepare();
            const clock::time_point start = clock::now();
            cases[f].frame();
            const std::chrono::duration<double> took = clock::now() - start;
            ms[f].push_back(took.count() * 1000.0);
            total += took.count();
        }
        ++rounds;
    }
    std::vector<double> medians;
    for (std::vector<double>& times : ms) medians.push_back(median_of(std::move(times)));
    return medians;
}

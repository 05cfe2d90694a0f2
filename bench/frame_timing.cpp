#include "frame_timing.h"

#include <algorithm>
#include <chrono>
#include <vector>

double median_frame_ms(const std::function<void()>& prepare, const std::function<void()>& frame,
                       const timing_settings& settings) {
    using clock = std::chrono::steady_clock;
    for (int i = 0; i < settings.warmup_frames; ++i) {
        prepare();
        frame();
    }
    std::vector<double> ms;
    double total = 0.0;
    while (static_cast<int>(ms.size()) < settings.max_frames &&
           (static_cast<int>(ms.size()) < settings.min_frames || total < settings.min_seconds)) {
        prepare();
        const clock::time_point start = clock::now();
        frame();
        const std::chrono::duration<double> took = clock::now() - start;
        ms.push_back(took.count() * 1000.0);
        total += took.count();
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return n % 2 == 1 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
}

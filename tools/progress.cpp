/*
 * Prints a progress line that rewrites itself by starting with a carriage return. start_progress
 * sets the time elapsed_seconds measures from; update_progress is throttled, while finish_progress
 * on an enabled meter prints regardless, so the last count is shown.
 */
#include "progress.h"

namespace {

using clock_type = std::chrono::steady_clock;

void show(progress_meter& m, int64_t done) {
    const double seconds = elapsed_seconds(m);
    const double fps = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    if (m.total >= 0) {
        std::fprintf(m.to, "\r%lld/%lld frames  %.1f fps", static_cast<long long>(done),
                     static_cast<long long>(m.total), fps);
        if (fps > 0 && done <= m.total) {
            // 200 frames left at 2.5 fps make 80 seconds, printed as 1:20.
            const long long left = static_cast<long long>((m.total - done) / fps + 0.5);
            std::fprintf(m.to, "  %lld:%02lld left", left / 60, left % 60);
        }
    } else {
        std::fprintf(m.to, "\r%lld frames  %.1f fps", static_cast<long long>(done), fps);
    }
    // Blanks cover the tail of a slightly longer previous line, which a carriage return does not
    // erase.
    std::fputs("   ", m.to);
    std::fflush(m.to);
    m.shown = true;
    m.last_shown = clock_type::now();
}

}  // namespace

progress_meter start_progress(bool enabled, int64_t total) {
    progress_meter m;
    m.enabled = enabled;
    m.total = total;
    m.start = clock_type::now();
    // Makes the first update wait out the 250 ms as well.
    m.last_shown = m.start;
    return m;
}

double elapsed_seconds(const progress_meter& m) {
    return std::chrono::duration<double>(clock_type::now() - m.start).count();
}

void update_progress(progress_meter& m, int64_t done) {
    if (!m.enabled) return;
    if (clock_type::now() - m.last_shown < std::chrono::milliseconds(250)) return;
    show(m, done);
}

void finish_progress(progress_meter& m, int64_t done) {
    if (!m.enabled) return;
    show(m, done);
    std::fputc('\n', m.to);
    std::fflush(m.to);
}

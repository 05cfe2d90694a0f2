/*
 * Writes a plan as text for people: a heading line with the sizes, method and field mode, then one
 * line for each library call in the order of the stages. Parts that would say nothing new, such as
 * a zero level or an uncropped output, are left out. The helpers turn numbers into names, and
 * every line ends with a newline.
 */
#include "host/plan_text.h"

#include <cstdio>

#include "host/host_sizes.h"

namespace dsp_host {

namespace {

// Indexed by the method number, both of the settings and of each library call, so the two have to
// follow the order of this table.
const char* method_name(int32_t m) {
    static const char* const names[] = {"generic", "dyadic", "crop", "lanczos", "sixtap"};
    return m >= 0 && m <= 4 ? names[m] : "unknown";
}

// Takes the host's field modes, not the library's. The call lines print the library's mode as a
// bare number, and the two can differ: fields-to-frames-tff is 6 here but runs as library mode 4.
const char* field_name(int32_t f) {
    static const char* const names[] = {
        "progressive",          "interlaced",           "top-field",
        "bottom-field",         "frames-to-fields-tff", "frames-to-fields-bff",
        "fields-to-frames-tff", "fields-to-frames-bff"};
    return f >= 0 && f <= 7 ? names[f] : "unknown";
}

// The format must take exactly one double. Text beyond 63 characters would be cut, far more than a
// drift with four decimals needs.
std::string format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

std::string describe_plan(const plan& p) {
    const dsp_host_settings& s = p.settings;
    std::string t = "plan: " + size_text(s.in_width, s.in_height) + " -> " +
                    size_text(s.out_width, s.out_height) + ", " + method_name(s.method) + ", " +
                    field_name(s.field_mode) + ", ";
    if (p.stages.empty()) {
        t += "a copy\n";
        return t;
    }
    t += std::to_string(p.stages.size()) +
         (p.stages.size() == 1 ? " library call" : " library calls");
    // Drift is shown for the generic method only, the one whose planner fits sizes to the grid.
    if (s.method == 0)
        t += ", largest drift " + format("%.4f", p.max_drift) + " samples" +
             (p.geometry_exact ? " (exact)" : " (not within 1/32 of a sample)");
    t += "\n";
    for (size_t i = 0; i < p.stages.size(); ++i) {
        const stage& st = p.stages[i];
        const library_call& c = st.call;
        // Judged by the library's sizes, so one growing axis is enough for "enlarging" and an
        // unchanged size reads "reducing". A same-size call given four extra output rows therefore
        // reads as enlarging.
        const bool up = c.out_width > c.in_width || c.out_height > c.in_height;
        t += "  call " + std::to_string(i + 1) + ": " + size_text(st.src_width, st.src_height) +
             " -> " + size_text(st.dst_width, st.dst_height) + (up ? " enlarging" : " reducing") +
             ", library " + size_text(c.in_width, c.in_height) + " -> " +
             size_text(c.out_width, c.out_height);
        // A picture 853 wide inside an 854 wide library input counts as padded. Both edge fills
        // share one wording, whether rows repeat by frame or by field.
        if (c.in_width != st.src_width || c.in_height != st.src_height)
            t += std::string(" (input padded by ") +
                 (st.fill == pad_fill::grey ? "grey" : "edge replication") + ")";
        t += ", method " + std::string(method_name(c.method)) + ", field mode " +
             std::to_string(c.field_mode);
        // May differ from the level in the settings, since make_stage can raise it to 31 for a
        // smaller drift.
        if (c.level != 0) t += ", level " + std::to_string(c.level);
        if (c.method == 0)
            t += ", chroma phases " + std::to_string(c.in_phase_x) + "," +
                 std::to_string(c.in_phase_y) + " -> " + std::to_string(c.out_phase_x) + "," +
                 std::to_string(c.out_phase_y);
        // A full window takes precedence; the position alone is printed only when the call sets no
        // window size.
        if (c.window_override)
            t += ", window " + std::to_string(c.window_width) + "x" +
                 std::to_string(c.window_height) + " at " + std::to_string(c.window_left) + "," +
                 std::to_string(c.window_top);
        else if (c.window_position_only)
            t +=
                ", placed at " + std::to_string(c.window_left) + "," + std::to_string(c.window_top);
        if (st.frames_in == 2) t += ", two frames in";
        if (st.frames_out == 2) t += ", two frames out";
        // The library's output can be larger than the picture wanted, through padding or extra
        // rows; only its top-left part is kept.
        if (st.dst_width != c.out_width || st.dst_height != c.out_height)
            t += ", output cropped to " + size_text(st.dst_width, st.dst_height);
        t += "\n";
    }
    return t;
}

}  // namespace dsp_host

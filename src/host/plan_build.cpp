/*
 * Turns the host's settings into a finished plan in three steps: refuse what cannot be served, let
 * the planner of the chosen method add its stages, then derive the summary values from settings
 * and stages. The order matters, since the planners get settings whose ranges and combinations
 * have been checked, and the summary needs the complete list of stages. A planner can still refuse
 * with a message of its own. The caller's plan is replaced only when all steps succeed.
 */
#include "host/plan_build.h"

#include <algorithm>
#include <cstdlib>

#include "host/axis_fit.h"
#include "host/host_sizes.h"
#include "host/plan_steps.h"

namespace dsp_host {

namespace {

// Inclusive limit for each side, also printed in the refusal, so that rule and message change
// together.
constexpr int32_t max_side = 16384;

// Stops at the first broken rule and writes its message; on success the message is left alone.
// Single values are checked before combinations, so the later tests can rely on a known method and
// field mode.
bool check_settings(const dsp_host_settings& s, std::string& error) {
    const std::string sizes = sizes_text(s);
    for (int32_t v : {s.in_width, s.in_height, s.out_width, s.out_height}) {
        if (v < 1 || v > max_side) {
            error = "sizes must be 1 to " + std::to_string(max_side) + " samples per side" + sizes;
            return false;
        }
    }
    // The range tests here and for the field mode need consecutive constants. A new method or mode
    // placed outside these ends would be refused as unknown.
    if (s.method < DSP_HOST_GENERIC || s.method > DSP_HOST_SIXTAP) {
        error = "unknown method " + std::to_string(s.method);
        return false;
    }
    if (s.field_mode < DSP_HOST_PROGRESSIVE || s.field_mode > DSP_HOST_FIELDS_TO_FRAMES_BFF) {
        error = "unknown field mode " + std::to_string(s.field_mode);
        return false;
    }
    // Crop with interlaced is the one pairing let through besides the generic method, which takes
    // all field modes.
    if (s.method != DSP_HOST_GENERIC && s.field_mode != DSP_HOST_PROGRESSIVE &&
        !(s.method == DSP_HOST_CROP && s.field_mode == DSP_HOST_INTERLACED)) {
        error = "field modes other than progressive need the generic method";
        return false;
    }
    for (int32_t p :
         {s.in_chroma_phase_x, s.in_chroma_phase_y, s.out_chroma_phase_x, s.out_chroma_phase_y}) {
        if (p < -1 || p > 1) {
            error = "chroma phases must be -1, 0 or 1";
            return false;
        }
    }
    // One nonzero dimension is enough to count as a window, the same test plan_generic uses.
    if (s.window_width != 0 || s.window_height != 0) {
        if (s.method == DSP_HOST_DYADIC) {
            error = "the dyadic method takes no window";
            return false;
        }
        // Works because the four two-frame modes are numbered after all the others.
        if (s.field_mode >= DSP_HOST_FRAMES_TO_FIELDS_TFF) {
            error = "a window cannot be combined with the two-frame field modes";
            return false;
        }
    }
    if (s.level < 0) {
        error = "level must be 0 or more";
        return false;
    }
    // Both can be true at once: 1920x1080 to 1280x1440 shrinks in width and grows in height. Only
    // the generic method accepts that, reducing first and enlarging afterwards.
    const bool grows = s.out_width > s.in_width || s.out_height > s.in_height;
    const bool shrinks = s.out_width < s.in_width || s.out_height < s.in_height;
    if ((s.method == DSP_HOST_LANCZOS || s.method == DSP_HOST_SIXTAP) && shrinks) {
        error = std::string(s.method == DSP_HOST_LANCZOS ? "lanczos" : "sixtap") +
                " only enlarges: the output must be at least the input size in both "
                "directions" +
                sizes;
        return false;
    }
    if ((s.method == DSP_HOST_CROP || s.method == DSP_HOST_DYADIC) && grows && shrinks) {
        error = std::string(s.method == DSP_HOST_CROP ? "crop" : "dyadic") +
                " cannot reduce one direction and enlarge the other" + sizes;
        return false;
    }
    if (s.field_mode == DSP_HOST_FRAMES_TO_FIELDS_TFF ||
        s.field_mode == DSP_HOST_FRAMES_TO_FIELDS_BFF) {
        if (s.out_height > s.in_height) {
            error =
                "frames-to-fields makes one frame from two: the output cannot be taller "
                "than the input" +
                sizes;
            return false;
        }
    }
    if (s.field_mode == DSP_HOST_FIELDS_TO_FRAMES_TFF ||
        s.field_mode == DSP_HOST_FIELDS_TO_FRAMES_BFF) {
        // The half is an integer division: an input 1080 high accepts an output of 540 rows and
        // refuses 539.
        if (s.out_height < s.in_height / 2) {
            error =
                "fields-to-frames makes a frame from each field: the output must be at "
                "least as tall as one field" +
                sizes;
            return false;
        }
    }
    return true;
}

// Fills the fields that depend on the settings or on all stages together, so the planners need not
// keep them up to date.
void finish_plan(plan& p) {
    const dsp_host_settings& s = p.settings;
    p.frames_in = (s.field_mode == DSP_HOST_FRAMES_TO_FIELDS_TFF ||
                   s.field_mode == DSP_HOST_FRAMES_TO_FIELDS_BFF)
                      ? 2
                      : 1;
    p.frames_out = (s.field_mode == DSP_HOST_FIELDS_TO_FRAMES_TFF ||
                    s.field_mode == DSP_HOST_FIELDS_TO_FRAMES_BFF)
                       ? 2
                       : 1;
    // A single field gives an interlaced picture only when the height grows: from 1080 rows, 2160
    // is interlaced while 1080 or 720 is progressive. This has to agree with the library modes
    // plan_generic picks for these cases. Two frames in always means one interlaced frame out.
    p.out_interlaced = s.field_mode == DSP_HOST_INTERLACED ||
                       (s.field_mode == DSP_HOST_TOP_FIELD && s.out_height > s.in_height) ||
                       (s.field_mode == DSP_HOST_BOTTOM_FIELD && s.out_height > s.in_height) ||
                       p.frames_in == 2;
    p.max_drift = 0;
    // The worst stage counts, not the sum. A copy has no stages, so its drift stays 0 and its
    // geometry is exact.
    for (const stage& st : p.stages) p.max_drift = std::max(p.max_drift, st.drift);
    p.geometry_exact = p.max_drift <= exact_drift;
}

}  // namespace

bool build_plan(const dsp_host_settings& settings, plan& result, std::string& error) {
    plan p;
    p.settings = settings;
    if (!check_settings(settings, error)) return false;
    bool ok = false;
    switch (settings.method) {
        case DSP_HOST_GENERIC:
            ok = plan_generic(p, error);
            break;
        case DSP_HOST_DYADIC:
            ok = plan_dyadic(p, error);
            break;
        case DSP_HOST_CROP:
            ok = plan_crop(p, error);
            break;
        // Only lanczos and sixtap arrive here, because check_settings has refused unknown methods.
        default:
            ok = plan_fixed_enlarger(p, error);
            break;
    }
    if (!ok) return false;
    finish_plan(p);
    result = std::move(p);
    return true;
}

}  // namespace dsp_host
